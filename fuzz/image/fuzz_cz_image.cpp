// libFuzzer target: a CZImage whose public fields hold arbitrary values goes
// through a sequence of ConvertTo, FlipVertical and SaveBmp calls, saving to a
// real file, to a device that refuses every write and to a missing directory.
//
// The image's buffers hold what the fields document: frameCount × height ×
// rowBytes pixel bytes and paletteCount palette entries of 3 or 4 bytes
// (inputs whose fields document no such buffer leave it null). Everything
// else (width against rowBytes, depth, strides, sizes of either sign) is left
// as the input says; the class must never step outside those buffers.
//
// Input: eleven little-endian int32 fields (width, height, bitsPerPixel,
// frameCount, rowBytes, rowStride, bytesPerPixel, paletteCount,
// paletteEntryBits, hasPalette, options), an operations block whose length is
// the low byte of options, then bytes repeated into pixels and palette.
// Option bit 0x100 leaves pixels null; 0x200 leaves the palette null.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "renderer/image/cz_image.h"

namespace {

// Buffers larger than this are not allocated: the input is skipped.
constexpr int64_t kLargestBuffer = 1 << 16;

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;

  int32_t Field() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(at < size ? data[at++] : 0) << (8 * i);
    return static_cast<int32_t>(value);
  }
};

// Fills length bytes with the input's tail, repeated (zeros without one).
void FillFrom(unsigned char* out, int64_t length, const uint8_t* tail, size_t tailSize) {
  if (tailSize == 0) {
    std::memset(out, 0, static_cast<size_t>(length));
    return;
  }
  for (int64_t at = 0; at < length; at += static_cast<int64_t>(tailSize))
    std::memcpy(out + at, tail, static_cast<size_t>(std::min<int64_t>(length - at, tailSize)));
}

const std::string& SavePath() {
  static const std::string path = [] {
    std::random_device random;
    // Memory-backed when the system has it: the target saves on most runs.
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(folder) + "/fuzz_cz_image_" + std::to_string(random()) + ".bmp";
  }();
  return path;
}

void RemoveSaved() { std::remove(SavePath().c_str()); }

uint32_t Load32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// A saved file must be exactly what its header says: 54 bytes and padded 24-bit rows.
void CheckSavedFile(const engine::CZImage& image) {
  std::FILE* file = std::fopen(SavePath().c_str(), "rb");
  if (file == nullptr) std::abort();
  unsigned char header[54] = {};
  const size_t got = std::fread(header, 1, sizeof header, file);
  std::fseek(file, 0, SEEK_END);
  const long length = std::ftell(file);
  std::fclose(file);
  const int64_t stride = (int64_t{image.width} * 3 + 3) & ~int64_t{3};
  if (got != sizeof header || header[0] != 'B' || header[1] != 'M' ||
      Load32(header + 2) != static_cast<uint64_t>(length) || length != 54 + stride * image.height ||
      Load32(header + 18) != static_cast<uint32_t>(image.width) ||
      Load32(header + 22) != static_cast<uint32_t>(image.height) || image.bitsPerPixel != 24) {
    std::abort();
  }
}

// After a call that changed the depth, the size fields describe the new buffer.
void CheckFieldsAfterConversion(const engine::CZImage& image, int32_t bitsBefore) {
  if (image.bitsPerPixel == bitsBefore) return;
  const int32_t bytes = image.bitsPerPixel == 15 ? 2 : image.bitsPerPixel / 8;
  if (image.bytesPerPixel != bytes || image.rowBytes != image.width * bytes ||
      image.rowStride != ((image.rowBytes + 3) & ~3) || image.pixels == nullptr) {
    std::abort();
  }
}

void Run(engine::CZImage& image, uint8_t operation, int32_t argument) {
  const int32_t bitsBefore = image.bitsPerPixel;
  switch (operation % 8) {
    case 0:
    case 1:
    case 2:
    case 3: {
      static constexpr int32_t kDepths[4] = {32, 24, 16, 15};
      image.ConvertTo(kDepths[operation % 8]);
      break;
    }
    case 4:
      image.ConvertTo(argument);
      break;
    case 5:
      image.FlipVertical();
      break;
    case 6:
      if (image.SaveBmp(SavePath().c_str()) == 1) CheckSavedFile(image);
      break;
    case 7: {
      // A writer that fails: a device that is always full, or a missing directory.
      // Neither takes a byte, so no save may succeed: the full device refuses
      // the rows on the way or the stream's last bytes when it closes.
      const char* path = (operation & 8) ? "/dev/full" : "/nonexistent-directory/x.bmp";
      if (image.SaveBmp(path) != 0) std::abort();
      break;
    }
  }
  CheckFieldsAfterConversion(image, bitsBefore);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool cleanupRegistered = std::atexit(RemoveSaved) == 0;
  (void)cleanupRegistered;
  Reader in{data, size};
  engine::CZImage image;
  image.width = in.Field();
  image.height = in.Field();
  image.bitsPerPixel = in.Field();
  image.frameCount = in.Field();
  image.rowBytes = in.Field();
  image.rowStride = in.Field();
  image.bytesPerPixel = in.Field();
  image.paletteCount = in.Field();
  image.paletteEntryBits = in.Field();
  image.hasPalette = in.Field();
  const int32_t options = in.Field();
  const size_t operationsLength = std::min<size_t>(options & 0xFF, size - std::min(size, in.at));
  const uint8_t* operations = data + in.at;
  const uint8_t* tail = operations + operationsLength;
  const size_t tailSize = size - std::min(size, in.at + operationsLength);

  // Three int32 factors can leave int64; such a product documents no buffer either.
  int64_t pixelBytes = 0;
  if (__builtin_mul_overflow(int64_t{image.frameCount} * image.height, int64_t{image.rowBytes}, &pixelBytes))
    return 0;
  const int64_t paletteBytes = int64_t{image.paletteCount} * (image.paletteEntryBits == 32 ? 4 : 3);
  if (pixelBytes > kLargestBuffer || paletteBytes > kLargestBuffer) return 0;
  if (pixelBytes > 0 && (options & 0x100) == 0) {
    image.pixels = new unsigned char[pixelBytes];
    FillFrom(image.pixels, pixelBytes, tail, tailSize);
  }
  if (paletteBytes > 0 && (options & 0x200) == 0) {
    image.palette = new unsigned char[paletteBytes];
    FillFrom(image.palette, paletteBytes, tail, tailSize);
  }
  for (size_t i = 0; i < operationsLength; ++i) {
    const int32_t argument = static_cast<int8_t>(i + 1 < operationsLength ? operations[i + 1] : 0);
    Run(image, operations[i], argument);
  }
  return 0;
}
