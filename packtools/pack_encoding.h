// What every pack writer encodes the same way: the stored form of a file's
// contents (stored, or LZO1X-1 when that is smaller) and the header and
// directory bytes with their directoryCrc. The pack writer and the editor
// both write through these.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "packformat/pack_format.h"

namespace packformat {

// Fills file entry for contents (at most 4 GiB - 1 bytes): unpackedSize; the
// kind, kKindCompressed when compress is set and the LZO1X-1 stream (left in
// compressed) is smaller than contents, kKindStored otherwise; storedSize and
// dataSum of the stored bytes. Returns the stored bytes: compressed or
// contents. nameCrc and dataOffset are left as they are.
std::span<const uint8_t> FillFileEntry(std::span<const uint8_t> contents, bool compress,
                                       std::vector<uint8_t>& compressed, PackEntry& entry);

// Header and directory bytes for entries: every entry encoded, entryCount and
// directoryCrc set from them, header words 0 and 1 as given.
std::vector<uint8_t> EncodeHead(uint32_t word0, uint32_t word1, std::span<const PackEntry> entries);

}  // namespace packformat
