/*
 * Decides which paths of a tree are left out. Patterns are brought to one form when added
 * (Windows-1252, lower-case, '/' separators, no leading slash), and Skips lowers the path it is
 * given, so matching ignores ASCII case. Apply runs Skips over a whole listing and closes the
 * gaps.
 */
#include "tools/pakforge/content/tree_filter.h"

#include <algorithm>
#include <array>

#include "packformat/checksums.h"
#include "packformat/name_encoding.h"
#include "tools/pakforge/names/entry_pattern.h"
#include "tools/pakforge/output/path_text.h"
#include "tools/pakforge/safe_write/leftovers.h"

namespace pakforge {
namespace {

// Files the systems leave in folders, lower-case.
constexpr std::array<std::string_view, 3> kSystemJunk = {"thumbs.db", "desktop.ini", ".ds_store"};

// The system's junk, and the temporary files of pakforge's own writes that a
// killed run left (an extract's, in the tree it wrote): never real files.
bool IsSystemJunk(std::string_view lowerName) {
  // Expects a lower-case name, as the table is compared byte for byte.
  return lowerName.ends_with('~') || TemporaryNameTarget(lowerName).has_value() ||
         std::find(kSystemJunk.begin(), kSystemJunk.end(), lowerName) != kSystemJunk.end();
}

bool AddPattern(std::string_view utf8, std::vector<std::string>& patterns, std::string& error) {
  std::string pattern;
  if (!packformat::Utf8ToWindows1252(utf8, pattern)) {
    error = "--exclude '" + std::string(utf8) + "': cannot be written in Windows-1252, the game's names";
    return false;
  }
  std::replace(pattern.begin(), pattern.end(), '\\', '/');
  while (pattern.starts_with('/')) pattern.erase(0, 1);
  // A pattern made only of slashes is empty by now and is dropped without an error.
  if (!pattern.empty()) patterns.push_back(packformat::LowerAscii(pattern));
  return true;
}

}  // namespace

bool TreeFilter::FromInvocation(const Invocation& invocation, TreeFilter& filter, std::string& error) {
  filter = TreeFilter{};
  for (const std::string& exclude : invocation.Values("--exclude")) {
    if (!filter.AddExclude(exclude, error)) return false;
  }
  return true;
}

bool TreeFilter::AddExclude(const std::string& exclude, std::string& error) {
  if (!exclude.starts_with('@')) return AddPattern(exclude, patterns_, error);
  std::vector<uint8_t> bytes;
  if (!packformat::ReadFileBytes(PathFromUtf8(exclude.substr(1)), bytes, error)) return false;
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // A UTF-8 byte order mark would otherwise become part of the first pattern, or hide the '#' of a
  // first comment line.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (!line.empty() && !line.starts_with('#') && !AddPattern(line, patterns_, error)) return false;
    // The last line may lack its line end: for "b" alone, end is 1 and end + 1 would run past the
    // text, so the step is held to its size.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return true;
}

bool TreeFilter::Skips(std::string_view path) const {
  const std::string lower = packformat::LowerAscii(path);
  // Each folder on the way down, then the file itself.
  for (size_t start = 0;;) {
    // For art/work/a.txt, name and prefix are art and art, then work and art/work, then a.txt and
    // the full path.
    const size_t end = std::min(lower.find('/', start), lower.size());
    const std::string_view name = std::string_view(lower).substr(start, end - start);
    const std::string_view prefix = std::string_view(lower).substr(0, end);
    const bool last = end == lower.size();
    // Junk is looked for in the last component only, so thumbs.db/a.txt is kept.
    if (last && IsSystemJunk(name)) return true;
    for (const std::string& pattern : patterns_) {
      // A pattern without '/' is tried on the component, one with '/' on the path so far. As
      // folders are tried too, the pattern "art" leaves out everything below a folder of that
      // name.
      if (GlobMatches(pattern, pattern.find('/') == std::string::npos ? name : prefix)) return true;
    }
    if (last) return false;
    start = end + 1;
  }
}

size_t TreeFilter::Apply(std::vector<packformat::PackItem>& items,
                         std::vector<std::filesystem::path>* sources) const {
  size_t kept = 0;
  size_t skippedFiles = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (Skips(items[i].path)) {
      skippedFiles += items[i].isDirectory ? 0 : 1;
      continue;
    }
    // Until the first skip each item is already in its place, and moving a string onto itself
    // could lose its value.
    if (kept != i) {
      items[kept] = std::move(items[i]);
      if (sources != nullptr) (*sources)[kept] = std::move((*sources)[i]);
    }
    ++kept;
  }
  items.resize(kept);
  if (sources != nullptr) sources->resize(kept);
  return skippedFiles;
}

}  // namespace pakforge
