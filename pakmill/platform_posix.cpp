// The platform calls on POSIX systems: open and mmap for the pack, mkdir,
// getcwd and chdir, and a one-key read from the controlling terminal.
#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "pakmill/path_text.h"
#include "pakmill/system_platform.h"

namespace pakmill {
namespace {

class PosixPlatform final : public Platform {
 public:
  PathStyle Style() const override { return kPosixPathStyle; }

  bool MakeAbsolute(const char* path, char* out, size_t capacity) override {
    char workingDirectory[PATH_MAX];
    if (path[0] != '/' && getcwd(workingDirectory, sizeof workingDirectory) == nullptr) return false;
    if (path[0] == '/') workingDirectory[0] = '\0';
    return ResolvePosixPath(workingDirectory, path, out, capacity);
  }

  bool CreateOneDirectory(const char* path) override { return mkdir(path, 0777) == 0; }

  bool GetWorkingDirectory(char* out, size_t capacity) override { return getcwd(out, capacity) != nullptr; }

  bool SetWorkingDirectory(const char* path) override { return chdir(path) == 0; }

  MappedFile MapReadOnly(const char* path) override {
    MappedFile mapped;
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return mapped;
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
      close(fd);
      return mapped;
    }
    mapped.status = MapStatus::kCannotMap;
    const uint64_t length = static_cast<uint64_t>(status.st_size);
    if (length > 0 && length <= SIZE_MAX) {
      void* view = mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_PRIVATE, fd, 0);
      if (view != MAP_FAILED) {
        mapped = {MapStatus::kMapped, static_cast<const uint8_t*>(view), length};
      }
    }
    // The mapping keeps the file's pages; it is never unmapped.
    close(fd);
    return mapped;
  }

  void WaitForKey() override {
    // Only an interactive run waits: with standard input redirected there is
    // nobody at the keyboard.
    if (!isatty(STDIN_FILENO)) return;
    const int tty = open("/dev/tty", O_RDONLY | O_CLOEXEC);
    if (tty < 0) return;
    termios saved{};
    if (tcgetattr(tty, &saved) == 0) {
      termios oneKey = saved;
      oneKey.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
      oneKey.c_cc[VMIN] = 1;
      oneKey.c_cc[VTIME] = 0;
      if (tcsetattr(tty, TCSANOW, &oneKey) == 0) {
        char key = 0;
        while (read(tty, &key, 1) < 0 && errno == EINTR) {
        }
        tcsetattr(tty, TCSANOW, &saved);
      }
    }
    close(tty);
  }
};

}  // namespace

Platform& SystemPlatform() {
  static PosixPlatform platform;
  return platform;
}

}  // namespace pakmill
