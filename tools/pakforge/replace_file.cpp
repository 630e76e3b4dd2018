/*
 * Builds the path-first error messages and does the checked stream writes that report through
 * them.
 */
#include "tools/pakforge/replace_file.h"

#include <cerrno>
#include <cstring>

namespace pakforge {

std::string PathError(const std::filesystem::path& path, const std::string& reason) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end()) + ": " + reason;
}

bool WriteBytes(std::FILE* out, const void* bytes, size_t length, const std::filesystem::path& path,
                std::string& error) {
  // Cleared first so that an older error is not reported as this one; if the failed write sets no
  // errno, the generic text is used.
  errno = 0;
  if (length == 0 || std::fwrite(bytes, 1, length, out) == length) return true;
  error = PathError(path, errno != 0 ? std::strerror(errno) : "write failed");
  return false;
}

}  // namespace pakforge
