/*
 * Checks what stands at the target before handing the write to the platform half, and holds the
 * helpers that word file errors as path and reason.
 */
#include "tools/pakforge/safe_write/replace_file.h"

#include <cerrno>
#include <cstring>

#include "tools/pakforge/safe_write/interrupt_cleanup.h"

namespace pakforge {

bool WriteFileReplacing(const std::filesystem::path& target, const WriteContents& writeContents,
                        std::string& error, const packformat::PathKinds& kinds,
                        const BeforeRename& beforeRename, Flush flush) {
  // One rule on every system; a path the system would not describe is left
  // to the write, which then fails with the system's reason.
  using packformat::PathKind;
  const PathKind kind = kinds.KindOf(target);
  if (kind != PathKind::kMissing && kind != PathKind::kRegularFile && kind != PathKind::kUnreadable) {
    error = PathError(target, "exists and is not a regular file; refusing to replace it");
    return false;
  }
  // Comes before the write, which registers its temporary file for removal on an interrupt.
  InstallInterruptCleanup();
  return WriteThroughTemporary(target, writeContents, error, beforeRename, flush);
}

std::string PathError(const std::filesystem::path& path, const std::string& reason) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end()) + ": " + reason;
}

bool WriteBytes(std::FILE* out, const void* bytes, size_t length, const std::filesystem::path& path,
                std::string& error) {
  // Cleared first, so that a failed fwrite that sets no errno is reported as "write failed" and
  // not with the reason of an earlier call. A length of 0 succeeds without touching bytes.
  errno = 0;
  if (length == 0 || std::fwrite(bytes, 1, length, out) == length) return true;
  error = PathError(path, errno != 0 ? std::strerror(errno) : "write failed");
  return false;
}

}  // namespace pakforge
