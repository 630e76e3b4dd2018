// The names a pack gives back by itself: strings in its own files, names
// games commonly use, and the siblings of numbered names, each kept only where
// its CRC is one of the pack's.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "packformat/mapped_file.h"
#include "packformat/name_recovery.h"
#include "packformat/pack_format.h"

namespace pakforge {

// Adds the pack's own candidates to candidates (after the modder's, which
// win: the first candidate of a CRC is kept) and walks the tree with them:
// for every entry index its path, "" where none was found. The pack is read
// one entry at a time, each giving its pages back once read.
std::vector<std::string> RecoverPackNames(const packformat::MappedFile& pack,
                                          std::span<const packformat::PackEntry> entries,
                                          packformat::NameCandidates& candidates);

}  // namespace pakforge
