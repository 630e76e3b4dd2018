#include "tools/pakforge/safe_write/leftovers.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

namespace pakforge {
namespace {

bool AllOf(std::string_view text, int (*test)(int)) {
  return std::all_of(text.begin(), text.end(),
                     [&](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

bool IsTemporaryName(std::string_view pack, std::string_view candidate) {
  const std::string posix = "." + std::string(pack) + ".pakforge-";
  if (candidate.size() == posix.size() + 6 && candidate.starts_with(posix))
    return AllOf(candidate.substr(posix.size()), [](int c) { return std::isalnum(c); });
  const std::string windows = std::string(pack) + ".pakforge-";
  if (!candidate.starts_with(windows)) return false;
  const std::string_view rest = candidate.substr(windows.size());
  const size_t dash = rest.find('-');
  return dash != std::string_view::npos && dash > 0 && dash + 1 < rest.size() &&
         AllOf(rest.substr(0, dash), [](int c) { return std::isdigit(c); }) &&
         AllOf(rest.substr(dash + 1), [](int c) { return std::isdigit(c); });
}

std::vector<std::filesystem::path> LeftoverTemporaries(const std::filesystem::path& pack) {
  std::vector<std::filesystem::path> found;
  const std::filesystem::path folder = pack.parent_path().empty() ? "." : pack.parent_path();
  std::error_code ec;
  const std::string name = pack.filename().string();
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && IsTemporaryName(name, it->path().filename().string()))
      found.push_back(pack.parent_path() / it->path().filename());
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace pakforge
