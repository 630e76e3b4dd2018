/*
 * Wraps LZO1X decoding and compression, both of which first pass through one shared library
 * initialisation.
 */
#include "packformat/lzo_codec.h"

#include <lzo/lzo1x.h>

namespace packformat {
namespace {

bool LzoReady() {
  static const bool ready = lzo_init() == LZO_E_OK;
  return ready;
}

}  // namespace

bool Lzo1xDecompress(const uint8_t* src, size_t srcLength, uint8_t* dst, size_t dstCapacity,
                     size_t* decodedLength) {
  *decodedLength = 0;
  if (!LzoReady()) return false;
  // In: the room in dst. Out: the bytes written.
  lzo_uint written = dstCapacity;
  const int result = lzo1x_decompress_safe(src, srcLength, dst, &written, nullptr);
  *decodedLength = written;
  return result == LZO_E_OK;
}

std::vector<uint8_t> Lzo1x1Compress(const uint8_t* src, size_t length) {
  if (!LzoReady()) return {};
  // LZO's worst case for incompressible input, as the compressor checks no output bound: 1600
  // bytes need 1600 + 100 + 67 = 1767.
  std::vector<uint8_t> out(length + length / 16 + 64 + 3);
  std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
  lzo_uint written = 0;
  if (lzo1x_1_compress(src, length, out.data(), &written, work.data()) != LZO_E_OK) return {};
  out.resize(written);
  return out;
}

}  // namespace packformat
