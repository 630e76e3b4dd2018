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
// textures, a script its sounds).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "packformat/pack_format.h"

namespace packformat {

class NameCandidates {
 public:
  // At most this many distinct candidates are kept; the rest are ignored, so
  // a hostile pack full of distinct words cannot take all memory.
  static constexpr size_t kMaxCandidates = 4'000'000;
  // Runs of printable bytes shorter than this are not taken from file bytes.
  static constexpr size_t kShortestRun = 2;

  // One name component as it is, and with the Windows-1252 capitals lowered
  // (A-Z fold inside the CRC; accented capitals do not).
  void AddComponent(std::string_view component);
  // Every component of a path split on '/' and '\'.
  void AddPath(std::string_view path);
  // Printable runs of bytes split into path-like tokens; each token's
  // components, each component's stem with the extensions game data uses, and
  // each stem on its own.
  void AddTextFrom(std::span<const uint8_t> bytes);
  // Folder names and file stems that games commonly use, with the extensions
  // of game data: what is tried when nothing names an entry.
  void AddCommonNames();

  // The candidate whose nameCrc is crc, or nullptr.
  const std::string* Find(uint32_t crc) const;
  size_t size() const { return byCrc_.size(); }

 private:
  void AddWithExtensions(std::string_view stem);
  std::unordered_map<uint32_t, std::string> byCrc_;
};

// For every entry index, its path when recovered ("" when not); the root is
// "". Walks from the root down through named directories only, within each
// directory's child range cut at the end of the directory, visiting each
// directory once however the ranges overlap.
std::vector<std::string> RecoverNames(std::span<const PackEntry> entries, const NameCandidates& candidates);

// The candidates that a pack's own file entries hold: the bytes of every
// stored file and the decoded bytes of every compressed one (entries whose
// range passes the pack, or that do not decode, are skipped; at most
// maxDecoded bytes are decoded per entry).
void AddCandidatesFromPack(std::span<const uint8_t> pack, std::span<const PackEntry> entries,
                           NameCandidates& candidates, size_t maxDecoded = size_t{64} << 20);

}  // namespace packformat
