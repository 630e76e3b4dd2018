// Choosing entries of a pack on the command line, as archive tools do: by name
// with wildcards, or by number.
//
//   textures/*.dds   '*' any run of characters inside one folder name
//   lev?l.map        '?' one character other than a separator
//   **/sky.tga       '**' any run of folders, none included
//   #1a  #10-20      an entry number, or a range of them, in the hex digits of
//                    pakmill's numbered files (0000001a.dat)
//
// Names compare as the game compares them: A-Z equal a-z, '\' equals '/',
// other letters keep their case. A pattern that names a folder chooses the
// folder with everything below it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "packformat/pack_format.h"

namespace pakforge {

class EntryPattern {
 public:
  // Parses one pattern given in UTF-8. False with a reason for a pattern
  // that climbs out of the pack ("..", "."), an empty one, a name Windows-1252
  // cannot hold, or a number that is not hex or a range that runs backwards.
  static bool Parse(std::string_view utf8, EntryPattern& pattern, std::string& reason);

  // True for "#..." patterns.
  bool IsNumber() const { return isNumber_; }
  // True for a name without wildcards: it can be looked up in the pack
  // without knowing any other name.
  bool IsLiteral() const { return !isNumber_ && text_.find_first_of("*?") == std::string::npos; }
  // The name as given, as Windows-1252 bytes, '/'-separated, without leading
  // or trailing separators; empty for a number pattern.
  const std::string& Text() const { return text_; }
  // The pattern as it was given (UTF-8), for messages.
  const std::string& Typed() const { return typed_; }

  bool MatchesNumber(uint32_t index) const { return isNumber_ && index >= first_ && index <= last_; }
  // Whether the Windows-1252 path (as a names file gives it) matches.
  bool MatchesPath(std::string_view path) const;

 private:
  bool isNumber_ = false;
  uint32_t first_ = 0;
  uint32_t last_ = 0;
  std::string text_;
  std::string typed_;
  std::string lower_;  // text_ with A-Z lower-cased, for matching
};

// Whether a glob (lower-case, '/'-separated) matches a path (same form).
bool GlobMatches(std::string_view glob, std::string_view path);

// The entries a set of patterns chooses, given the pack's directory and the
// names known for its entries (ResolveEntryPaths: Windows-1252, empty when
// unknown). A chosen folder brings its children, and theirs. unmatched gets
// the index of every pattern that chose nothing.
struct EntryChoice {
  std::vector<bool> chosen;       // one per entry
  std::vector<size_t> unmatched;  // indices into the patterns
};
EntryChoice ChooseEntries(std::span<const EntryPattern> patterns,
                          std::span<const packformat::PackEntry> entries,
                          const std::vector<std::string>& names);

// For every entry the first directory (in index order) whose child range
// holds it; kNoEntry for the root and for entries no directory lists. Ranges
// past the directory are cut at its end.
std::vector<uint32_t> ParentsOf(std::span<const packformat::PackEntry> entries);

// Parses every pattern; false with "<pattern>: <reason>" for the first bad one.
bool ParsePatterns(std::span<const std::string> utf8, std::vector<EntryPattern>& patterns,
                   std::string& error);

// The literal names among patterns, as names to resolve against the pack
// (they need no names file: the pack's name CRCs find them).
std::vector<std::string> LiteralNames(std::span<const EntryPattern> patterns);

}  // namespace pakforge
