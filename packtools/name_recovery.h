// Recovering the names a pack does not store. Every entry holds only the
// CRC-32 of its lower-cased name component, so names come back by trying
// candidate strings against those CRCs, one tree level at a time: the root's
// children first, then the children of every directory named so far. A name
// is only useful with the path of its parent, so entries below a directory
// that stays unnamed stay unnamed too.
//
// Candidates are strings in the pack's name encoding (Windows-1252 bytes):
// the components of given paths, and words and path-like tokens found in the
// bytes of files (the game's own data names other files: a scene its
// textures, a script its sounds), in 8-bit text and in the UTF-16LE strings of
// programs; printf patterns found there ("level%02d.map") give the names their
// numbers allow, and a name found with a number ("track07.ogg") its siblings.
// Only a candidate whose CRC is one of the pack's nameCrcs is kept, so memory
// is bounded by the pack's entries whatever the bytes scanned.
//
// A CRC-32 matches one string in 2^32 by chance: a source that tries many
// strings against many CRCs finds names that are mere coincidences. Every
// source therefore counts what it tried, as the number of coincidences it
// must expect, and its names are used only when they are too many to be
// chance. Bytes that are not text (textures, sounds, video) give only tokens
// that look like file names with an extension of game data, as written: a
// token of random bytes rarely has that shape, so few are tried.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "packformat/pack_format.h"

namespace packformat {

// Where a candidate came from; the order is the order of trust when two
// sources name one CRC.
enum class NameSource : uint8_t {
  kDerived,   // a printf pattern's names, a numbered name's siblings, a common name
  kPackData,  // a token shaped like a file name in the bytes of a file that is not text
  kFiles,     // a word in the files given besides the pack (the game's program, notes)
  kPackText,  // a word in a text file of the pack
  kGiven,     // a component of a path given (a tree, a names file, a name on the command line)
};
inline constexpr size_t kNameSourceCount = 5;

// What a recovered name rests on.
enum class NameEvidence : uint8_t {
  kNone,     // no name: the entry is unnamed
  kDerived,  // made from other names: a pattern, a sibling, a common name
  kFound,    // found as a string in the pack's files or the files given
  kGiven,    // given by the modder
};
NameEvidence EvidenceOf(NameSource source);
// "given", "found in the pack's text files", ...: for the names command's report.
const char* NameSourceText(NameSource source);

// What one source gave, and how much of it chance explains.
struct SourceTally {
  size_t names = 0;            // CRCs of the pack this source matched
  double expectedFalse = 0.0;  // matches a source of random strings would give for what was tried
  bool trusted = true;         // its names are used: given, or too many to be chance
};
using SourceTallies = std::array<SourceTally, kNameSourceCount>;

class NameCandidates {
 public:
  // Runs of printable bytes shorter than this are not taken from file bytes.
  static constexpr size_t kShortestRun = 2;
  // UTF-16LE strings in bytes that are not text are taken from this length.
  static constexpr size_t kShortestDataUtf16Run = 4;
  // A printf pattern gives at most this many names, and at most this many
  // distinct patterns are expanded; a number's siblings are tried for numbers
  // of at most this many digits.
  static constexpr size_t kMaxPatternNames = 1000;
  static constexpr size_t kMaxPatterns = 4096;
  static constexpr size_t kMaxSiblingDigits = 3;
  // A source's names are used when chance alone gives as many with at most
  // this probability.
  static constexpr double kChanceLevel = 1e-3;

  // Candidates for the names of entries (their nameCrcs are the ones kept).
  explicit NameCandidates(std::span<const PackEntry> entries);

  // One name component as it is, and with the Windows-1252 capitals lowered
  // (A-Z fold inside the CRC; accented capitals do not); given.
  void AddComponent(std::string_view component);
  // Every component of a path split on '/' and '\'; given.
  void AddPath(std::string_view path);
  // Printable runs of text split into path-like tokens; each token's
  // components, each component's stem with the extensions game data uses, and
  // each stem on its own; the names of printf patterns among them.
  void AddTextFrom(std::span<const uint8_t> bytes, NameSource source = NameSource::kPackText);
  // The UTF-16LE strings in bytes (as programs hold their texts), taken as
  // AddTextFrom takes 8-bit text.
  void AddUtf16TextFrom(std::span<const uint8_t> bytes, NameSource source = NameSource::kFiles,
                        size_t shortestRun = kShortestRun);
  // Bytes that are not text: only tokens that look like a file name with an
  // extension of game data ("gfx/sky.tga"), as they are written, and UTF-16LE
  // strings of at least kShortestDataUtf16Run characters.
  void AddStringsFromData(std::span<const uint8_t> bytes, NameSource source = NameSource::kPackData);
  // Text or not, as the bytes look: AddTextFrom or AddStringsFromData.
  void AddBytes(std::span<const uint8_t> bytes, NameSource textSource, NameSource dataSource);
  // Folder names and file stems that games commonly use, with the extensions
  // of game data: what is tried when nothing names an entry.
  void AddCommonNames();
  // For every trusted candidate whose stem ends in a number, the same name
  // with every other number of as many digits (up to kMaxSiblingDigits).
  void AddSiblingsOfNumberedNames();

  // Per source: names matched, coincidences expected, whether it is trusted.
  SourceTallies Tallies() const;
  // The candidate of crc from the most trusted source that tallies trusts,
  // or nullptr; source tells which.
  const std::string* Find(uint32_t crc, const SourceTallies& tallies, NameSource& source) const;
  // The same with the tallies as they are now.
  const std::string* Find(uint32_t crc) const;
  size_t size() const { return byCrc_.size(); }

 private:
  // The first name each source offered for one CRC.
  struct Candidate {
    std::array<std::string, kNameSourceCount> names;
    uint8_t offeredBy = 0;  // a bit per NameSource
  };
  // Sets the source of what is added while it lives.
  class SourceScope {
   public:
    SourceScope(NameCandidates& candidates, NameSource source)
        : candidates_(candidates), saved_(candidates.source_) {
      candidates.source_ = source;
    }
    ~SourceScope() { candidates_.source_ = saved_; }
    SourceScope(const SourceScope&) = delete;
    SourceScope& operator=(const SourceScope&) = delete;

   private:
    NameCandidates& candidates_;
    NameSource saved_;
  };
  void Try(uint32_t crc, std::string_view name);
  void Offer(uint32_t crc, std::string_view name);
  void AddWithExtensions(std::string_view stem);
  void AddToken(std::string_view token);
  void AddDataToken(std::string_view token);
  bool AddPatternNames(std::string_view component);
  void ScanText(std::span<const uint8_t> bytes, void (NameCandidates::*add)(std::string_view));
  // A set of CRCs with a bit per CRC's low 20 bits in front, which turns
  // away nearly every other CRC before the set is asked.
  class CrcFilter {
   public:
    CrcFilter() : bits_(kWords, 0) {}
    void Insert(uint32_t crc);
    bool Contains(uint32_t crc) const;
    size_t size() const { return crcs_.size(); }

   private:
    static constexpr size_t kWords = size_t{1} << 14;
    std::vector<uint64_t> bits_;
    std::unordered_set<uint32_t> crcs_;
  };
  CrcFilter wanted_;       // the pack's nameCrcs
  CrcFilter wantedStems_;  // the CRCs of their stems, for each extension tried
  std::unordered_map<uint32_t, Candidate> byCrc_;
  NameSource source_ = NameSource::kGiven;
  // Per source, the CRCs it was tested against: divided by 2^32, the
  // coincidences expected.
  std::array<double, kNameSourceCount> tested_{};
  std::unordered_set<uint32_t> patternsSeen_;
};

// For every entry index, its path when recovered ("" when not); the root is
// "". Walks from the root down through named directories only, visiting each
// directory once however the ranges overlap; a directory whose child range
// passes the end of the directory names none of its children (the game's
// mount refuses such a pack, and the range may run into another directory's).
// Only the names of trusted sources are used.
struct RecoveredNames {
  std::vector<std::string> paths;      // per entry, Windows-1252, "" when unnamed
  std::vector<NameEvidence> evidence;  // per entry, what its last component rests on
  std::vector<NameSource> sources;     // per named entry, where its last component came from
  SourceTallies tallies;               // the sources as they stood
};
RecoveredNames RecoverNamesWithEvidence(std::span<const PackEntry> entries, const NameCandidates& candidates);
std::vector<std::string> RecoverNames(std::span<const PackEntry> entries, const NameCandidates& candidates);

// The candidates that a pack's own file entries hold: the bytes of every
// stored file and the decoded bytes of every compressed one, as text or as
// data by how they look (AddBytes; entries whose
// range passes the pack, or that do not decode, are skipped; at most
// maxDecoded bytes are decoded per entry).
void AddCandidatesFromPack(std::span<const uint8_t> pack, std::span<const PackEntry> entries,
                           NameCandidates& candidates, size_t maxDecoded = size_t{64} << 20);

}  // namespace packformat
