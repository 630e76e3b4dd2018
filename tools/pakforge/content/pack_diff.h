// What changed between two packs. Packs store no names, so entries are paired
// by the chain of name CRCs from the root to them: the same path in both
// packs pairs, whatever number it has. A file whose contents (as the game
// reads them) are the same is unchanged, even when it is stored another way.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "packformat/pack_format.h"
#include "tools/pakforge/content/pack_input.h"

namespace pakforge {

enum class DiffChange { kAdded, kRemoved, kChanged };

struct DiffRow {
  DiffChange change;
  uint32_t indexA;  // packformat::kNoEntry for an added entry
  uint32_t indexB;  // packformat::kNoEntry for a removed entry
  packformat::PackEntry a{};
  packformat::PackEntry b{};
};

// The rows of every entry added, removed or changed from a to b, in b's (then
// a's) entry order. Both packs must have passed the reader's checks. An entry
// that lies in no directory's child range pairs only with the entry of the
// same number in the other pack. Each pair's bytes leave memory once compared.
std::vector<DiffRow> DiffPacks(const PackInput& a, const PackInput& b);

}  // namespace pakforge
