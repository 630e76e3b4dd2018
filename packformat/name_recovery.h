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
// is bounded by the pack's entries whatever the bytes scanned. Of the
// candidates of one CRC the most trusted wins: a given path over a pattern's
// or a sibling's name over a word found in bytes over a word that does not
// look like a name (binary data matches some CRCs by chance).
#pragma once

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

class NameCandidates {
 public:
  // Runs of printable bytes shorter than this are not taken from file bytes.
  static constexpr size_t kShortestRun = 2;
  // A printf pattern gives at most this many names, and at most this many
  // distinct patterns are expanded; a number's siblings are tried for numbers
  // of at most this many digits.
  static constexpr size_t kMaxPatternNames = 1000;
  static constexpr size_t kMaxPatterns = 4096;
  static constexpr size_t kMaxSiblingDigits = 3;

  // Candidates for the names of entries (their nameCrcs are the ones kept).
  explicit NameCandidates(std::span<const PackEntry> entries);

  // One name component as it is, and with the Windows-1252 capitals lowered
  // (A-Z fold inside the CRC; accented capitals do not).
  void AddComponent(std::string_view component);
  // Every component of a path split on '/' and '\'.
  void AddPath(std::string_view path);
  // Printable runs of bytes split into path-like tokens; each token's
  // components, each component's stem with the extensions game data uses, and
  // each stem on its own; the names of printf patterns among them.
  void AddTextFrom(std::span<const uint8_t> bytes);
  // The UTF-16LE strings in bytes (as programs hold their texts), taken as
  // AddTextFrom takes 8-bit text.
  void AddUtf16TextFrom(std::span<const uint8_t> bytes);
  // Folder names and file stems that games commonly use, with the extensions
  // of game data: what is tried when nothing names an entry.
  void AddCommonNames();
  // For every candidate kept whose stem ends in a number, the same name with
  // every other number of as many digits (up to kMaxSiblingDigits).
  void AddSiblingsOfNumberedNames();

  // The candidate whose nameCrc is crc, or nullptr.
  const std::string* Find(uint32_t crc) const;
  size_t size() const { return byCrc_.size(); }

 private:
  // Which candidate of a CRC wins: a higher rank replaces a lower one, the
  // first of a rank stays.
  enum class Rank : uint8_t {
    kChance,   // a word found in bytes that does not look like a name
    kFound,    // a word found in bytes
    kDerived,  // a printf pattern's names, a numbered name's siblings, a common name
    kGiven,    // a component of a path given (a tree, a names file)
  };
  struct Candidate {
    std::string name;
    Rank rank;
  };
  // Sets the rank of what is added while it lives.
  class RankScope {
   public:
    RankScope(NameCandidates& candidates, Rank rank) : candidates_(candidates), saved_(candidates.rank_) {
      candidates.rank_ = rank;
    }
    ~RankScope() { candidates_.rank_ = saved_; }
    RankScope(const RankScope&) = delete;
    RankScope& operator=(const RankScope&) = delete;

   private:
    NameCandidates& candidates_;
    Rank saved_;
  };
  void Offer(uint32_t crc, std::string_view name);
  void AddWithExtensions(std::string_view stem);
  void AddToken(std::string_view token);
  bool AddPatternNames(std::string_view component);
  // A set of CRCs with a bit per CRC's low 20 bits in front, which turns
  // away nearly every other CRC before the set is asked.
  class CrcFilter {
   public:
    CrcFilter() : bits_(kWords, 0) {}
    void Insert(uint32_t crc);
    bool Contains(uint32_t crc) const;

   private:
    static constexpr size_t kWords = size_t{1} << 14;
    std::vector<uint64_t> bits_;
    std::unordered_set<uint32_t> crcs_;
  };
  CrcFilter wanted_;       // the pack's nameCrcs
  CrcFilter wantedStems_;  // the CRCs of their stems, for each extension tried
  std::unordered_map<uint32_t, Candidate> byCrc_;
  Rank rank_ = Rank::kGiven;
  std::unordered_set<uint32_t> patternsSeen_;
};

// For every entry index, its path when recovered ("" when not); the root is
// "". Walks from the root down through named directories only, visiting each
// directory once however the ranges overlap; a directory whose child range
// passes the end of the directory names none of its children (the game's
// mount refuses such a pack, and the range may run into another directory's).
std::vector<std::string> RecoverNames(std::span<const PackEntry> entries, const NameCandidates& candidates);

// The candidates that a pack's own file entries hold: the bytes of every
// stored file and the decoded bytes of every compressed one (entries whose
// range passes the pack, or that do not decode, are skipped; at most
// maxDecoded bytes are decoded per entry).
void AddCandidatesFromPack(std::span<const uint8_t> pack, std::span<const PackEntry> entries,
                           NameCandidates& candidates, size_t maxDecoded = size_t{64} << 20);

}  // namespace packformat
