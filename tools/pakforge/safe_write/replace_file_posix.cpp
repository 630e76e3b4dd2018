// POSIX: mkstemp beside the target, fsync, rename, then fsync of the folder so
// the rename itself survives a power cut.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/pakforge/safe_write/interrupt_cleanup.h"
#include "tools/pakforge/safe_write/replace_file.h"
#include "tools/pakforge/safe_write/scratch_file.h"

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
  if (fd < 0) return;
  ::fsync(fd);  // best effort: some file systems refuse fsync on a folder
  ::close(fd);
}

// Creates a new file ".<name>.pakforge-XXXXXX" beside target as a binary C
// stream, for writing or, with readBack, for writing and reading back; removed on an interrupt through slot
// until that is forgotten. nullptr with "<path>: <reason>" in error when it cannot.
std::FILE* OpenTemporary(const fs::path& target, InterruptSlot slot, bool readBack, fs::path& temporary,
                         std::string& error) {
  const fs::path folder = FolderOf(target);
  std::string pattern = (folder / ("." + target.filename().string() + ".pakforge-XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    error = PathError(folder, "cannot create a temporary file: " + SystemReason());
    return nullptr;
  }
  temporary = pattern;
  RemoveOnInterrupt(slot, temporary);
  std::FILE* stream = ::fdopen(fd, readBack ? "w+b" : "wb");
  if (stream == nullptr) {
    error = PathError(temporary, SystemReason());
    ::close(fd);
    ::unlink(temporary.c_str());
    ForgetOnInterrupt(slot);
  }
  return stream;
}

}  // namespace

bool ScratchFile::Open(const fs::path& beside, std::string& error) {
  stream_ = OpenTemporary(beside, InterruptSlot::kScratch, true, path_, error);
  return stream_ != nullptr;
}

bool WriteThroughTemporary(const fs::path& target, const WriteContents& writeContents, std::string& error,
                           const BeforeRename& beforeRename, Flush flush) {
  struct stat existing {};
  const bool exists = ::lstat(target.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) {
    error = PathError(target, SystemReason());
    return false;
  }

  fs::path temporary;
  std::FILE* out = OpenTemporary(target, InterruptSlot::kTemporary, false, temporary, error);
  if (out == nullptr) return false;
  // The new file gets the old one's permission bits, or the usual ones for a
  // new file (mkstemp makes it 0600).
  mode_t mode = existing.st_mode & 07777;
  if (!exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(::fileno(out), mode);

  bool ok = writeContents(out, error);
  if (ok && std::fflush(out) != 0) {
    error = PathError(temporary, SystemReason());
    ok = false;
  }
  if (ok && flush == Flush::kToDisk && ::fsync(::fileno(out)) != 0) {
    error = PathError(temporary, SystemReason());
    ok = false;
  }
  if (std::fclose(out) != 0 && ok) {
    error = PathError(temporary, SystemReason());
    ok = false;
  }
  if (ok && beforeRename) ok = beforeRename(error);
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    error = PathError(target, SystemReason());
    ok = false;
  }
  if (!ok) ::unlink(temporary.c_str());
  ForgetOnInterrupt(InterruptSlot::kTemporary);
  if (!ok) return false;
  if (flush == Flush::kToDisk) SyncFolder(FolderOf(target));
  return true;
}

}  // namespace pakforge
