// A file entry's contents as the game reads them: its stored bytes, or its
// LZO1X stream decoded to exactly unpackedSize bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "packformat/pack_format.h"
#include "packformat/pack_problem.h"

namespace pakforge {

// The entry's contents in contents: a view into pack for a stored entry, a
// view of decoded for a compressed one. False when the data range passes the
// end of the pack or the stream does not decode to unpackedSize bytes (memory
// is taken only for what the stream can fill); problem, when given, then
// holds why, with entryIndex for the caller to set.
bool EntryContents(std::span<const uint8_t> pack, const packformat::PackEntry& entry,
                   std::vector<uint8_t>& decoded, std::span<const uint8_t>& contents,
                   packformat::PackProblem* problem = nullptr);

// Whether the entry's storedSize bytes lie inside the pack and add up to its
// dataSum (SUMM), as the game checks before it hands a file out.
bool DataSumMatches(std::span<const uint8_t> pack, const packformat::PackEntry& entry);

}  // namespace pakforge
