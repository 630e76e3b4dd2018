// Listing a pack's directory. A pack stores only the CRC-32 of each name, so
// paths come from elsewhere: the tree the pack was built from, or a list of
// names, resolved against the directory the way a reader looks them up.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "packformat/pack_format.h"

namespace packformat {

// The paths of a name list already decoded to Windows-1252 (DecodeNamesFile
// reads a names file into one): one per line, relative to the pack's root,
// with '\' read as '/'. A leading '/', a trailing CR and blank lines are
// dropped.
std::vector<std::string> ParseNameList(std::string_view text);

// An entry's number as pakmill's numbered files spell it: eight lower-case
// hex digits ("0000001a").
std::string EntryNumber(uint32_t index);

// The name pakmill /E gives the entry's data file: the index as eight
// lower-case hex digits and ".dat" ("0000001a.dat"); empty for an entry of
// kind 4, which pakmill skips.
std::string NumberedFileName(uint32_t index, const PackEntry& entry);

// The word a listing shows for an entry's kind: "file" (stored), "lzo"
// (compressed), "dir", or '?' and the kind's hex digits for any other value.
std::string EntryKindName(uint32_t kind);

// One entry of a listing.
struct ListingRow {
  uint32_t index = 0;
  PackEntry entry{};
  std::string numberedFile;  // NumberedFileName
  std::string contents;      // ContentKindName of a file's first bytes; empty for a directory
  std::string path;          // UTF-8; empty when no given path reaches the entry
};

// The rows of every directory entry inside the pack, with paths (Windows-1252,
// as ParseNameList gives them) resolved by ResolveEntryPaths.
std::vector<ListingRow> ListingRows(std::span<const uint8_t> pack, const std::vector<std::string>& paths);

// For every entry index, the path that names it: each given path and each of
// its parent prefixes is looked up (A-Z lower-cased first) and the first one to
// reach an entry labels it, in the spelling it was given. The root is "/";
// entries that no path reaches stay empty.
std::vector<std::string> ResolveEntryPaths(std::span<const PackEntry> entries,
                                           const std::vector<std::string>& paths);

// The column titles that ListingLine fills, without a trailing newline.
std::string ListingHeader();

// One entry as a line without a trailing newline: index, numbered file, kind,
// then for a file its unpackedSize, storedSize, dataOffset, nameCrc and
// dataSum, for a directory its childCount and firstChild and nameCrc, then the
// contents' kind and the path if known.
std::string ListingLine(const ListingRow& row);

}  // namespace packformat
