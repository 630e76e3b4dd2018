/*
 * Converts through char8_t strings, which std::filesystem reads as UTF-8 whatever the system's
 * narrow encoding is.
 */
#include "tools/pakforge/output/path_text.h"

namespace pakforge {

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string PathToUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

}  // namespace pakforge
