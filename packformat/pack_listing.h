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

// The paths of a name list: one per line, relative to the pack's root, with
// '\' read as '/'. A trailing CR and blank lines are dropped.
std::vector<std::string> ParseNameList(std::string_view text);

// For every entry index, the path that names it: each given path and each of
// its parent prefixes is looked up (A-Z lower-cased first) and the first one to
// reach an entry labels it, in the spelling it was given. The root is "/";
// entries that no path reaches stay empty.
std::vector<std::string> ResolveEntryPaths(std::span<const PackEntry> entries,
                                           const std::vector<std::string>& paths);

// The column titles that ListingLine fills, without a trailing newline.
std::string ListingHeader();

// One entry as a line without a trailing newline: index, kind, then for a file
// its unpackedSize, storedSize, dataOffset, nameCrc and dataSum, for a
// directory its childCount and firstChild and nameCrc, then the path if known.
std::string ListingLine(uint32_t index, const PackEntry& entry, std::string_view path);

}  // namespace packformat
