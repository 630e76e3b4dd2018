/*
 * Turns command-line text into patterns and applies them to a pack's directory. Parse makes either
 * a number range or a tidied path with a lower-cased twin. ChooseEntries then tests each pattern
 * by index, by a lookup in the directory, or by a glob over the known names, and marks hits in one
 * shared bit vector. Folder contents are added once, after the last pattern, so a pattern counts
 * as unmatched by its own hits alone. ParentsOf stands apart and turns the child ranges round.
 */
#include "tools/pakforge/names/entry_pattern.h"

#include <algorithm>
#include <charconv>

#include "packformat/checksums.h"
#include "packformat/name_encoding.h"
#include "packformat/pack_tree.h"

namespace pakforge {
namespace {

using packformat::PackEntry;

// Eight hex digits fill 32 bits exactly, so the length limit rules out overflow. Comparing end
// with the end of the text refuses trailing characters: "1g" stops after the 1 and fails.
bool ParseHex(std::string_view digits, uint32_t& value) {
  if (digits.empty() || digits.size() > 8) return false;
  const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  return status == std::errc{} && end == digits.data() + digits.size();
}

// A single number is a range of one: without a dash both ends parse the whole text. "10-2f" gives
// 16 to 47, while "1-2-3" fails because its second half, "2-3", is not all hex.
bool ParseNumber(std::string_view text, uint32_t& first, uint32_t& last, std::string& reason) {
  const size_t dash = text.find('-');
  if (!ParseHex(text.substr(0, dash), first) ||
      !ParseHex(dash == std::string_view::npos ? text : text.substr(dash + 1), last)) {
    reason = "an entry number is up to 8 hex digits, as in #1a or #10-2f";
    return false;
  }
  if (last < first) {
    reason = "the range runs backwards";
    return false;
  }
  return true;
}

// Memoised matcher: state (pattern position, path position) is visited once.
class GlobMatcher {
 public:
  // The extra row and column stand for the end of the glob and the end of the path: a glob of 3
  // characters and a path of 4 need 4 * 5 = 20 cells.
  GlobMatcher(std::string_view glob, std::string_view path)
      : glob_(glob), path_(path), seen_((glob.size() + 1) * (path.size() + 1), 0) {}

  // A cell holds 0 until its state is worked out, then 1 for a match or -1 for none. The reference
  // stays valid through the recursion because seen_ keeps its size after construction, and the
  // recursion ends because Compute only calls back with a larger g.
  bool Match(size_t g, size_t p) {
    int8_t& memo = seen_[g * (path_.size() + 1) + p];
    if (memo == 0) memo = Compute(g, p) ? 1 : -1;
    return memo == 1;
  }

 private:
  bool Compute(size_t g, size_t p) {
    if (g == glob_.size()) return p == path_.size();
    const std::string_view rest = glob_.substr(g);
    if (rest.starts_with("**/")) {
      // No folder, or any run of whole folders.
      if (Match(g + 3, p)) return true;
      for (size_t k = p; k < path_.size(); ++k) {
        if (path_[k] == '/' && Match(g + 3, k + 1)) return true;
      }
      return false;
    }
    if (rest.starts_with("**")) {
      // k runs up to and including the path's end, so a closing "**" can take everything that is
      // left.
      for (size_t k = p; k <= path_.size(); ++k) {
        if (Match(g + 2, k)) return true;
      }
      return false;
    }
    if (rest.front() == '*') {
      // The rest of the glob is tried before the stop test, so the star may match nothing and may
      // end right at a separator, but never passes one.
      for (size_t k = p;; ++k) {
        if (Match(g + 1, k)) return true;
        if (k == path_.size() || path_[k] == '/') return false;
      }
    }
    if (p == path_.size()) return false;
    if (rest.front() == '?') return path_[p] != '/' && Match(g + 1, p + 1);
    return rest.front() == path_[p] && Match(g + 1, p + 1);
  }

  std::string_view glob_;
  std::string_view path_;
  std::vector<int8_t> seen_;
};

// Marks the children of every chosen folder, depth first; a damaged pack's
// loops and ranges past the directory are never followed.
void ChooseBelowFolders(std::span<const PackEntry> entries, std::vector<bool>& chosen) {
  std::vector<bool> expanded(entries.size(), false);
  std::vector<uint32_t> pending;
  for (uint32_t i = 0; i < entries.size(); ++i) {
    if (chosen[i]) pending.push_back(i);
  }
  // Children are pushed even when already chosen, because expanded, not chosen, tells whether a
  // folder's own children have been marked.
  while (!pending.empty()) {
    const uint32_t folder = pending.back();
    pending.pop_back();
    const PackEntry& entry = entries[folder];
    if (expanded[folder] || !IsDirectory(entry) || !packformat::ChildRangeInside(entry, entries.size()))
      continue;
    expanded[folder] = true;
    // The range check above must come before this loop, since chosen[child] is not bounds-checked.
    for (uint32_t child = entry.firstChild; child < entry.firstChild + entry.childCount; ++child) {
      chosen[child] = true;
      pending.push_back(child);
    }
  }
}

}  // namespace

bool GlobMatches(std::string_view glob, std::string_view path) { return GlobMatcher(glob, path).Match(0, 0); }

// The pattern is reset first, so an object can be reused. After a failure it is left partly filled
// and only Typed() is of use.
bool EntryPattern::Parse(std::string_view utf8, EntryPattern& pattern, std::string& reason) {
  pattern = EntryPattern{};
  pattern.typed_ = std::string(utf8);
  if (utf8.starts_with('#')) {
    pattern.isNumber_ = true;
    return ParseNumber(utf8.substr(1), pattern.first_, pattern.last_, reason);
  }
  std::string name;
  if (!packformat::Utf8ToWindows1252(utf8, name)) {
    reason = "cannot be written in Windows-1252, the game's names";
    return false;
  }
  std::string text;
  size_t start = 0;
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  // Empty components are dropped: "a//b/" becomes "a/b". When no separator is left, min turns npos
  // into the length, so start moves one past it and the loop ends.
  while (start <= name.size()) {
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string_view component = std::string_view(name).substr(start, end - start);
    if (component == "." || component == "..") {
      reason = "'.' and '..' are not names in a pack";
      return false;
    }
    if (!component.empty()) {
      if (!text.empty()) text += '/';
      text += component;
    }
    start = end + 1;
  }
  if (text.empty()) {
    reason = "names no entry";
    return false;
  }
  // Must be made before text is moved away in the next step.
  pattern.lower_ = packformat::LowerAscii(text);
  pattern.text_ = std::move(text);
  return true;
}

bool EntryPattern::MatchesPath(std::string_view path) const {
  if (isNumber_) return false;
  std::string lower = packformat::LowerAscii(path);
  for (char& c : lower) {
    if (c == '\\') c = '/';
  }
  return GlobMatches(lower_, lower);
}

EntryChoice ChooseEntries(std::span<const EntryPattern> patterns, std::span<const PackEntry> entries,
                          const std::vector<std::string>& names) {
  EntryChoice choice;
  choice.chosen.assign(entries.size(), false);
  for (size_t p = 0; p < patterns.size(); ++p) {
    const EntryPattern& pattern = patterns[p];
    bool matched = false;
    if (pattern.IsLiteral()) {
      // A literal needs only the directory, so it works for entries whose names are not known.
      const uint32_t found = packformat::FindEntry(entries, packformat::LowerAscii(pattern.Text()));
      if (found != packformat::kNoEntry && found != 0) {
        choice.chosen[found] = true;
        matched = true;
      }
    } else {
      // The root is never chosen by a pattern: "**" means everything below it.
      for (uint32_t i = 1; i < entries.size(); ++i) {
        // An entry without a known name can still be hit by number. As the loop starts at 1, "#0"
        // chooses nothing and is reported as unmatched.
        const bool hit = pattern.IsNumber()
                             ? pattern.MatchesNumber(i)
                             : i < names.size() && !names[i].empty() && pattern.MatchesPath(names[i]);
        if (hit) choice.chosen[i] = matched = true;
      }
    }
    if (!matched) choice.unmatched.push_back(p);
  }
  ChooseBelowFolders(entries, choice.chosen);
  return choice;
}

std::vector<uint32_t> ParentsOf(std::span<const PackEntry> entries) {
  std::vector<uint32_t> parent(entries.size(), packformat::kNoEntry);
  for (uint32_t i = 0; i < entries.size(); ++i) {
    if (!IsDirectory(entries[i])) continue;
    // The sum is taken in 64 bits because a damaged entry could wrap it: 0xFFFFFFFF + 2 would come
    // out as 1 in 32 bits.
    const uint64_t end =
        std::min<uint64_t>(uint64_t{entries[i].firstChild} + entries[i].childCount, entries.size());
    for (uint64_t child = entries[i].firstChild; child < end; ++child) {
      // A folder whose range holds itself can become its own parent, so code that climbs these
      // links must be ready for loops.
      if (parent[child] == packformat::kNoEntry && child != 0) parent[child] = i;
    }
  }
  return parent;
}

// Patterns keep the order of the texts, so an index in EntryChoice::unmatched also finds the text
// as typed. On failure the patterns before the bad one remain in the vector.
bool ParsePatterns(std::span<const std::string> utf8, std::vector<EntryPattern>& patterns,
                   std::string& error) {
  patterns.clear();
  for (const std::string& text : utf8) {
    EntryPattern pattern;
    std::string reason;
    if (!EntryPattern::Parse(text, pattern, reason)) {
      error = "'";
      error += text;
      error += "': ";
      error += reason;
      return false;
    }
    patterns.push_back(std::move(pattern));
  }
  return true;
}

std::vector<std::string> LiteralNames(std::span<const EntryPattern> patterns) {
  std::vector<std::string> names;
  for (const EntryPattern& pattern : patterns) {
    if (pattern.IsLiteral()) names.push_back(pattern.Text());
  }
  return names;
}

}  // namespace pakforge
