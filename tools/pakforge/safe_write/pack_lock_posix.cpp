// POSIX: flock on the lock file (it belongs to the open file, so no other
// descriptor of the process can drop it). A waiter that gets the lock after
// the holder removed the file checks that the path still names the file it
// locked, and starts again when it does not.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/pakforge/safe_write/interrupt_cleanup.h"
#include "tools/pakforge/safe_write/pack_lock.h"

namespace pakforge {

FileLock::Result FileLock::Lock(const std::filesystem::path& path, bool wait, uint32_t& holder,
                                std::string& reason) {
  while (true) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      reason = std::strerror(errno);
      return Result::kFailed;
    }
    if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
      const int error = errno;
      if (error == EWOULDBLOCK) {
        char text[16] = {};
        holder = ::pread(fd, text, sizeof text - 1, 0) > 0
                     ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10))
                     : 0;
        ::close(fd);
        return Result::kHeld;
      }
      ::close(fd);
      if (error == EINTR) continue;
      reason = std::strerror(error);
      return Result::kFailed;
    }
    struct stat locked {};
    struct stat named {};
    if (::fstat(fd, &locked) != 0 || ::stat(path.c_str(), &named) != 0 || locked.st_ino != named.st_ino ||
        locked.st_dev != named.st_dev) {
      ::close(fd);  // the holder removed it as we waited: lock the new one
      continue;
    }
    // The id is written before the file is cut to it, so that a file left
    // with an older id never reads empty in between.
    const std::string id = std::to_string(::getpid()) + "\n";
    if (::pwrite(fd, id.data(), id.size(), 0) != static_cast<ssize_t>(id.size()) ||
        ::ftruncate(fd, static_cast<off_t>(id.size())) != 0) {
      reason = std::strerror(errno);
      ::close(fd);
      return Result::kFailed;
    }
    path_ = path;
    descriptor_ = fd;
    RemoveOnInterrupt(InterruptSlot::kLock, path_);
    return Result::kLocked;
  }
}

std::string ProgramNameOf(uint32_t process) {
  std::ifstream comm("/proc/" + std::to_string(process) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

FileLock::~FileLock() {
  if (descriptor_ < 0) return;
  ForgetOnInterrupt(InterruptSlot::kLock);
  ::unlink(path_.c_str());
  ::close(descriptor_);
}

}  // namespace pakforge
