// The names a pack gives back by itself, when the modder gives none: strings
// in its own files, names games commonly use, and the siblings of numbered
// names, each kept only where its CRC is one of the pack's.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "packformat/name_recovery.h"
#include "packformat/pack_format.h"

namespace pakforge {

// Adds the pack's own candidates to candidates (after the modder's, which
// win) and walks the tree with them: for every entry index its path, "" where
// none was found.
std::vector<std::string> RecoverPackNames(std::span<const uint8_t> pack,
                                          std::span<const packformat::PackEntry> entries,
                                          packformat::NameCandidates& candidates);

}  // namespace pakforge
