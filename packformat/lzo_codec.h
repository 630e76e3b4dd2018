// LZO1X through the LZO library: the safe decompressor for every reader, and
// LZO1X-1 compression for the pack writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace packformat {

// Decodes one LZO1X stream with the bounds-checked decompressor, writing at
// most dstCapacity bytes. Returns true only when the decoder reports success;
// *decodedLength receives the bytes it wrote either way. Source and destination
// may overlap as LZO's in-place rule allows.
bool Lzo1xDecompress(const uint8_t* src, size_t srcLength, uint8_t* dst, size_t dstCapacity,
                     size_t* decodedLength);

// Compresses with LZO1X-1. The result is at most InPlaceCapacity(length) bytes.
std::vector<uint8_t> Lzo1x1Compress(const uint8_t* src, size_t length);

}  // namespace packformat
