// POSIX: mkstemp beside the target, fsync, rename, then fsync of the folder so
// the rename itself survives a power cut.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/pakforge/interrupt_cleanup.h"
#include "tools/pakforge/replace_file.h"
#include "tools/pakforge/scratch_file.h"

namespace pakforge {
namespace {

namespace fs = std::filesystem;

std::string SystemReason() { return std::strerror(errno); }

// The folder the target lies in, "." for a bare name.
fs::path FolderOf(const fs::path& target) {
  const fs::path parent = target.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The rename has already happened by now, so a folder that cannot be opened is not reported as a
  // failed write.
  if (fd < 0) return;
  ::fsync(fd);  // best effort: some file systems refuse fsync on a folder
  ::close(fd);
}

}  // namespace

bool ScratchFile::Open(const fs::path& beside, std::string& error) {
  const fs::path folder = FolderOf(beside);
  // For data/scene.pak the pattern is data/.scene.pak.pakforge-XXXXXX. mkstemp overwrites the six
  // X's in place, so the string must be writable and holds the real name afterwards.
  std::string pattern = (folder / ("." + beside.filename().string() + ".pakforge-XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    error = PathError(folder, "cannot create a temporary file: " + SystemReason());
    return false;
  }
  path_ = pattern;
  // Registered as soon as the name is known; the slot differs from the one WriteThroughTemporary
  // uses, so both files can be registered at once.
  RemoveOnInterrupt(InterruptSlot::kScratch, path_);
  stream_ = ::fdopen(fd, "w+b");
  if (stream_ == nullptr) {
    // The reason is taken before close and unlink, which may change errno.
    error = PathError(path_, SystemReason());
    ::close(fd);
    ::unlink(path_.c_str());
    ForgetOnInterrupt(InterruptSlot::kScratch);
    return false;
  }
  return true;
}

// Each step after writeContents runs only while ok holds, so the first failure keeps its message,
// and target itself is changed by nothing but the rename.
bool WriteThroughTemporary(const fs::path& target, const WriteContents& writeContents, std::string& error,
                           const BeforeRename& beforeRename) {
  struct stat existing {};
  const bool exists = ::lstat(target.c_str(), &existing) == 0;
  // A missing target is normal, as for a new file; any other lstat failure stops before a
  // temporary file is made.
  if (!exists && errno != ENOENT) {
    error = PathError(target, SystemReason());
    return false;
  }

  const fs::path folder = FolderOf(target);
  std::string pattern = (folder / ("." + target.filename().string() + ".pakforge-XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    error = PathError(folder, "cannot create a temporary file: " + SystemReason());
    return false;
  }
  const fs::path temporary = pattern;
  RemoveOnInterrupt(InterruptSlot::kTemporary, temporary);
  // The new file gets the old one's permission bits, or the usual ones for a
  // new file (mkstemp makes it 0600).
  mode_t mode = existing.st_mode & 07777;
  if (!exists) {
    // The mask can only be read by setting it, so it is set to 0 and put back at once. A mask of
    // 022 gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);

  std::FILE* out = ::fdopen(fd, "wb");
  if (out == nullptr) {
    error = PathError(temporary, SystemReason());
    ::close(fd);
    ::unlink(temporary.c_str());
    ForgetOnInterrupt(InterruptSlot::kTemporary);
    return false;
  }
  bool ok = writeContents(out, error);
  if (ok && std::fflush(out) != 0) {
    error = PathError(temporary, SystemReason());
    ok = false;
  }
  // fsync reaches only what the kernel already has, so the stream's buffer must be flushed before
  // it.
  if (ok && ::fsync(::fileno(out)) != 0) {
    error = PathError(temporary, SystemReason());
    ok = false;
  }
  // The stream is closed even after a failure, to release the descriptor, but a close error never
  // replaces an earlier message.
  if (std::fclose(out) != 0 && ok) {
    error = PathError(temporary, SystemReason());
    ok = false;
  }
  // The new file is complete and closed here while target is still the old one; returning false
  // cancels the rename.
  if (ok && beforeRename) ok = beforeRename(error);
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    error = PathError(target, SystemReason());
    ok = false;
  }
  if (!ok) ::unlink(temporary.c_str());
  // Forgotten only after the rename or the unlink, so that an interrupt before that still removes
  // the temporary file.
  ForgetOnInterrupt(InterruptSlot::kTemporary);
  if (!ok) return false;
  SyncFolder(folder);
  return true;
}

}  // namespace pakforge
