// The entry a path of a modder's tree stands for, so that what extract wrote
// goes back in: its name down the pack's CRC chain, or, for a file extract
// wrote under unnamed/ because its name was not known, the entry its number
// gives.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "packformat/pack_format.h"

namespace pakforge {

// The entry of path (Windows-1252, '/'-separated): the one its name finds;
// else, for "unnamed/<eight hex digits>.<kind>", the file entry of that index;
// else kNoEntry.
uint32_t FindTreeEntry(std::span<const packformat::PackEntry> entries, std::string_view path);

// Whether path is the unnamed/ folder extract writes, when the pack has no
// entry of that name: it stands for no entry and is passed over.
bool IsUnnamedFolder(std::span<const packformat::PackEntry> entries, std::string_view path);

}  // namespace pakforge
