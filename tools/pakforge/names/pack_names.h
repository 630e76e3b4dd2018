// The names a pack gives back by itself: strings in its own files, names
// games commonly use, and the siblings of numbered names, each kept only where
// its CRC is one of the pack's and its source is more than chance.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "packformat/pack_format.h"
#include "packtools/mapped_file.h"
#include "packtools/name_recovery.h"

namespace pakforge {

// Walks the tree with the candidates given so far (the modder's, which are
// trusted over any other), and when entries stay unnamed adds the pack's own
// candidates and walks it again: for every entry index its path, "" where none
// was found, with its evidence. The pack is read one entry at a time, each
// giving its pages back once read.
packformat::RecoveredNames RecoverPackNames(const packformat::MappedFile& pack,
                                            std::span<const packformat::PackEntry> entries,
                                            packformat::NameCandidates& candidates);

}  // namespace pakforge
