/*
 * Recognises temporary files by name alone and lists those beside a pack. TemporaryNameTarget
 * undoes the naming of both systems, IsTemporaryName compares its answer with one pack's name, and
 * LeftoverTemporaries applies that to the regular files in the pack's folder.
 */
#include "tools/pakforge/safe_write/leftovers.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

namespace pakforge {
namespace {

bool AllOf(std::string_view text, int (*test)(int)) {
  // The character tests are undefined for negative values, which a plain char may hold, hence the
  // cast.
  return std::all_of(text.begin(), text.end(),
                     [&](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

std::optional<std::string> TemporaryNameTarget(std::string_view candidate) {
  static constexpr std::string_view kMark = ".pakforge-";
  // The last mark counts, since the target's own name may contain one:
  // .a.pakforge-x.pakforge-Ab3xYz gives a.pakforge-x.
  const size_t mark = candidate.rfind(kMark);
  if (mark == std::string_view::npos) return std::nullopt;
  const std::string_view rest = candidate.substr(mark + kMark.size());
  // POSIX: ".<name>" before the mark and mkstemp's six characters after it.
  if (candidate.starts_with('.') && mark > 1 && rest.size() == 6 &&
      AllOf(rest, [](int c) { return std::isalnum(c); }))
    return std::string(candidate.substr(1, mark - 1));
  // Windows: "<name>" before the mark, then the process id and a counter.
  const size_t dash = rest.find('-');
  // In 4242-17 the first dash splits id from counter; a second dash would fail the digit test.
  if (mark > 0 && dash != std::string_view::npos && dash > 0 && dash + 1 < rest.size() &&
      AllOf(rest.substr(0, dash), [](int c) { return std::isdigit(c); }) &&
      AllOf(rest.substr(dash + 1), [](int c) { return std::isdigit(c); }))
    return std::string(candidate.substr(0, mark));
  return std::nullopt;
}

bool IsTemporaryName(std::string_view pack, std::string_view candidate) {
  // An empty optional equals no string, so a name without a target never matches.
  return TemporaryNameTarget(candidate) == pack;
}

std::vector<std::filesystem::path> LeftoverTemporaries(const std::filesystem::path& pack) {
  std::vector<std::filesystem::path> found;
  // A bare pack name has an empty parent, which cannot be listed, so "." stands in for it; the
  // results still keep the pack's own parent.
  const std::filesystem::path folder = pack.parent_path().empty() ? "." : pack.parent_path();
  std::error_code ec;
  const std::string name = pack.filename().string();
  // A folder that cannot be listed gives an empty result, not an exception.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && IsTemporaryName(name, it->path().filename().string()))
      found.push_back(pack.parent_path() / it->path().filename());
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace pakforge
