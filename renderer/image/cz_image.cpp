/*
 * Holds an image of one or more frames in memory, changes its colour depth, turns it upside down
 * and writes it as a 24-bit BMP file. Rows lie one after another without padding, so a row is
 * rowBytes long and rowStride only records the padded length. ConvertTo chains small steps, mostly
 * through 24 bits; each step checks Convertible, fills a new buffer with ConvertPixels and passes
 * it to Install, which replaces the old one. A step that cannot run leaves the pixels and depth as
 * they were, so bitsPerPixel tells whether a conversion took place.
 */
#include "renderer/image/cz_image.h"

#include <cstring>
#include <limits>
#include <new>

#include "filelayer/cz_file.h"

namespace engine {
namespace {

// Sizes are computed in 64 bits and held to this limit so that they still fit the signed 32-bit
// size fields.
constexpr uint64_t kLargestByteCount = std::numeric_limits<int32_t>::max();
constexpr uint32_t kLargestDepth = 256;

// 15-bit pixels occupy two bytes, but 15 / 8 would give 1, hence the special case; 24 gives 3 and
// 32 gives 4.
int32_t BytesPerPixelOf(int32_t bits) { return bits == 15 ? 2 : bits / 8; }

// Rounds up to a multiple of four, as BMP rows require: 9 bytes become 12, and 12 stay 12.
int32_t StrideOf(int32_t rowBytes) { return (rowBytes + 3) & ~3; }

void Put16(unsigned char* out, uint32_t v) {
  out[0] = static_cast<unsigned char>(v);
  out[1] = static_cast<unsigned char>(v >> 8);
}

uint32_t Get16(const unsigned char* in) { return static_cast<uint32_t>(in[0] | in[1] << 8); }

// Runs convert(from, to) over count pixels of fromBytes into a new buffer of toBytes each.
template <typename Convert>
unsigned char* ConvertPixels(const unsigned char* from, uint64_t count, int fromBytes, int toBytes,
                             Convert convert) {
  // Dividing the limit instead of multiplying count keeps the test itself from overflowing. Null
  // means too large or out of memory, and the source is untouched in both cases.
  if (count > kLargestByteCount / toBytes) return nullptr;
  auto* to = new (std::nothrow) unsigned char[count * toBytes];
  if (to == nullptr) return nullptr;
  for (uint64_t i = 0; i < count; ++i) convert(from + i * fromBytes, to + i * toBytes);
  return to;
}

// One little-endian header field of the BMP file.
bool WriteField(filelayer::CZFile& file, uint32_t value, int32_t bytes) {
  const unsigned char encoded[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16),
                                    static_cast<unsigned char>(value >> 24)};
  return file.Write(encoded, bytes) != 0;
}

}  // namespace

// MakeEmpty deletes both pointers before clearing them, so they must already be null when this
// body runs.
CZImage::CZImage() { MakeEmpty(); }

CZImage::~CZImage() { MakeEmpty(); }

// Frees both buffers and returns every field to the empty state, so it can be called repeatedly.
// An empty image still has one frame and 24-bit palette entries.
void CZImage::MakeEmpty() {
  delete[] pixels;
  delete[] palette;
  pixels = nullptr;
  palette = nullptr;
  reserved0 = reserved1 = reserved2 = 0;
  width = height = bitsPerPixel = paletteCount = hasPalette = 0;
  bytesPerPixel = rowBytes = rowStride = 0;
  paletteEntryBits = 24;
  frameCount = 1;
}

// Replaces the image with an uninitialised one and returns 1, or returns 0 with the image empty,
// since the old content is dropped first. Depths below 15 are refused, so palette images cannot be
// made here. For 3 × 2 pixels at 24 bits and frames 0, one frame is used, the stride is 12 and the
// buffer takes 3 × 3 × 2 = 18 bytes.
int32_t CZImage::Create(int32_t newWidth, int32_t newHeight, int32_t bits, int32_t frames) {
  MakeEmpty();
  if (newWidth == 0 || newHeight == 0 || static_cast<uint32_t>(bits) < 15) return 0;
  if (frames == 0) frames = 1;
  // Unsigned, as the sizes are compared: a negative value is a huge one and is refused here.
  // Depths beyond 256 bits (negative ones among them) are refused before any arithmetic.
  if (static_cast<uint32_t>(bits) > kLargestDepth) return 0;
  const uint64_t bytes = static_cast<uint64_t>(BytesPerPixelOf(bits));
  const uint64_t stride = (bytes * static_cast<uint32_t>(newWidth) + 3) & ~uint64_t{3};
  // The limit is tested with the padded stride although the buffer is unpadded, so a padded copy
  // would fit as well. Stride is at least 4 here because width and depth are non-zero, so the
  // division is valid.
  if (stride > kLargestByteCount ||
      static_cast<uint64_t>(static_cast<uint32_t>(newHeight)) * static_cast<uint32_t>(frames) >
          kLargestByteCount / stride) {
    return 0;
  }
  const uint64_t total = bytes * static_cast<uint32_t>(newWidth) * static_cast<uint32_t>(newHeight) *
                         static_cast<uint32_t>(frames);
  pixels = new (std::nothrow) unsigned char[total];
  if (pixels == nullptr) return 0;
  width = newWidth;
  height = newHeight;
  bitsPerPixel = bits;
  frameCount = frames;
  bytesPerPixel = static_cast<int32_t>(bytes);
  rowBytes = bytesPerPixel * width;
  rowStride = StrideOf(rowBytes);
  return 1;
}

// Counts the pixels of all frames together. The first factor is widened to 64 bits so that the
// products are not formed in 32; callers check first that the sizes are positive.
uint64_t CZImage::PixelCount() const {
  return static_cast<uint64_t>(frameCount) * static_cast<uint32_t>(height) * static_cast<uint32_t>(width);
}

// Every conversion step asks this before touching the pixels. Depths of 1 to 8 bits count as one
// whole byte per pixel, so 4-bit and 2-bit images hold one index per byte and are not bit-packed.
bool CZImage::Convertible() const {
  if (pixels == nullptr || width <= 0 || height <= 0 || frameCount <= 0) return false;
  // The steps walk width pixels of the depth's size per row: the rows must be that long,
  // or a step would read past the buffer of frameCount × height × rowBytes bytes.
  const uint64_t pixelBytes = bitsPerPixel >= 1 && bitsPerPixel <= 8 ? 1 : BytesPerPixelOf(bitsPerPixel);
  if (static_cast<uint64_t>(rowBytes) != pixelBytes * static_cast<uint32_t>(width)) return false;
  return PixelCount() <= kLargestByteCount / pixelBytes;
}

// Takes ownership of converted, which must come from new[]. Null, the result of a failed
// ConvertPixels, keeps the old image whole. The row sizes are recomputed from the new depth so
// that Convertible also holds for the next step in a chain.
void CZImage::Install(unsigned char* converted, int32_t bits) {
  if (converted == nullptr) return;
  delete[] pixels;
  pixels = converted;
  bitsPerPixel = bits;
  bytesPerPixel = BytesPerPixelOf(bits);
  rowBytes = bytesPerPixel * width;
  rowStride = StrideOf(rowBytes);
}

void CZImage::Convert24To32() {
  if (!Convertible() || bitsPerPixel != 24) return;
  Install(ConvertPixels(pixels, PixelCount(), 3, 4,
                        [](const unsigned char* in, unsigned char* out) {
                          out[0] = in[0];
                          out[1] = in[1];
                          out[2] = in[2];
                          // The 24-bit source has no alpha, so each pixel becomes fully opaque.
                          out[3] = 0xFF;
                        }),
          32);
}

void CZImage::Convert32To24() {
  if (!Convertible() || bitsPerPixel != 32) return;
  Install(ConvertPixels(pixels, PixelCount(), 4, 3,
                        [](const unsigned char* in, unsigned char* out) { std::memcpy(out, in, 3); }),
          24);
}

// 16 bits are 5-6-5, 15 bits 5-5-5 with bit 15 left 0; the first colour byte is on top.
// From 32 bits the alpha byte is dropped, as on the way through 24 bits.
template <int kMiddleBits, int kFromBits>
void CZImage::ConvertToPacked() {
  if (!Convertible() || bitsPerPixel != kFromBits) return;
  Install(ConvertPixels(pixels, PixelCount(), kFromBits / 8, 2,
                        [](const unsigned char* in, unsigned char* out) {
                          // Each byte keeps only its top bits. With six middle bits, the bytes
                          // 255, 128, 8 give 31 << 11 | 32 << 5 | 1 = 0xFC01; with five they give
                          // 31 << 10 | 16 << 5 | 1 = 0x7E01.
                          Put16(out, (in[0] >> 3) << (5 + kMiddleBits) | (in[1] >> (8 - kMiddleBits)) << 5 |
                                         (in[2] >> 3));
                        }),
          10 + kMiddleBits);
}

// Widening leaves the low bits of each byte 0; bit 15 of a 15-bit pixel is ignored.
template <int kMiddleBits>
void CZImage::ConvertPackedTo24() {
  if (!Convertible() || bitsPerPixel != 10 + kMiddleBits) return;
  Install(ConvertPixels(pixels, PixelCount(), 2, 3,
                        [](const unsigned char* in, unsigned char* out) {
                          // Reverses the packing apart from the lost low bits: 0xFC01 with six
                          // middle bits gives 248, 128, 8, where the first byte was 255 before
                          // packing.
                          const uint32_t v = Get16(in);
                          out[0] = static_cast<unsigned char>(((v >> (5 + kMiddleBits)) & 31) << 3);
                          out[1] = static_cast<unsigned char>(((v >> 5) & ((1u << kMiddleBits) - 1))
                                                              << (8 - kMiddleBits));
                          out[2] = static_cast<unsigned char>((v & 31) << 3);
                        }),
          24);
}

// Replaces each index by its palette colour and drops the palette, which direct-colour pixels no
// longer need. The palette is freed only after the conversion succeeds, because the old indexes
// still depend on it otherwise.
void CZImage::ConvertPaletteTo(int32_t bits) {
  if (!Convertible() || bitsPerPixel < 1 || bitsPerPixel > 8) return;
  // An 8-bit image without palette entries is read as greyscale: index 128 becomes 128, 128, 128.
  // Smaller depths get no such ramp.
  if (bitsPerPixel == 8 && paletteCount == 0) {
    delete[] palette;
    constexpr std::size_t kGreyPaletteBytes = 768;  // 256 entries of 3 bytes
    palette = new (std::nothrow) unsigned char[kGreyPaletteBytes];
    if (palette == nullptr) return;
    unsigned char* entry = palette;
    for (int i = 0; i < 256; ++i, entry += 3) std::memset(entry, i, 3);  // grey ramp
    paletteCount = 256;
    paletteEntryBits = 24;
    hasPalette = 1;
  }
  const int entryBytes = paletteEntryBits == 32 ? 4 : 3;
  // Indexes beyond the palette (or any index without one) become opaque black.
  const uint32_t entries = palette == nullptr || paletteCount < 0 ? 0 : static_cast<uint32_t>(paletteCount);
  const unsigned char* table = palette;
  const int toBytes = bits == 32 ? 4 : 3;
  unsigned char* converted =
      ConvertPixels(pixels, PixelCount(), 1, toBytes, [&](const unsigned char* in, unsigned char* out) {
        static constexpr unsigned char kBlack[4] = {0, 0, 0, 0xFF};
        // The bound is checked per pixel because an index byte can reach 255 while the palette may
        // have fewer entries.
        const unsigned char* e = *in < entries ? table + static_cast<std::size_t>(*in) * entryBytes : kBlack;
        // Palette entries hold their colour bytes in the opposite order to the pixels, so the
        // first and third are exchanged.
        out[0] = e[2];
        out[1] = e[1];
        out[2] = e[0];
        // Alpha comes from the entry only when entries are four bytes long; a three-byte entry has
        // no fourth byte to read.
        if (toBytes == 4) out[3] = entryBytes == 4 || e == kBlack ? e[3] : 0xFF;
      });
  if (converted == nullptr) return;
  Install(converted, bits);
  delete[] palette;
  palette = nullptr;
  paletteCount = 0;
  hasPalette = 0;
  paletteEntryBits = 24;
}

// Changes the depth to 32, 24, 16 or 15 bits and ignores other targets. The switch brings the
// source to 24 bits, then the last lines go on to the target; 16 to 15 bits, for example, runs
// ConvertPackedTo24 and then ConvertToPacked. There is no result, so a caller must compare
// bitsPerPixel afterwards, as SaveBmp does.
void CZImage::ConvertTo(int32_t bits) {
  if (bits == bitsPerPixel) return;
  if (bits != 32 && bits != 24 && bits != 16 && bits != 15) return;
  // 32 to 16 or 15 bits in one pass: the same pixels as through 24 bits, without
  // building and freeing the 24-bit image in between.
  if (bitsPerPixel == 32 && bits == 16) return ConvertToPacked<6, 32>();
  if (bitsPerPixel == 32 && bits == 15) return ConvertToPacked<5, 32>();
  switch (bitsPerPixel) {
    case 32:
      Convert32To24();
      break;
    case 24:
      break;
    case 16:
      ConvertPackedTo24<6>();
      break;
    case 15:
      ConvertPackedTo24<5>();
      break;
    case 8:
    case 4:
    case 2:
      ConvertPaletteTo(bits == 32 ? 32 : 24);
      break;
    default:
      return;
  }
  // Each step checks the current depth itself, so this does nothing for a palette image already
  // expanded straight to 32 bits, or after an earlier step failed.
  if (bits == 32) Convert24To32();
  if (bits == 16) ConvertToPacked<6, 24>();
  if (bits == 15) ConvertToPacked<5, 24>();
}

// Swaps rows from the outside inwards within each frame, so the frames keep their order. With
// height 5, rows 0 and 4 and rows 1 and 3 change places, and row 2 stays.
void CZImage::FlipVertical() {
  if (width == 0 || height <= 1 || pixels == nullptr || frameCount <= 0) return;
  const std::size_t row = static_cast<std::size_t>(rowBytes);
  auto* temporary = new (std::nothrow) unsigned char[row];
  if (temporary == nullptr) return;
  for (int32_t frame = 0; frame < frameCount; ++frame) {
    unsigned char* base = pixels + static_cast<std::size_t>(frame) * height * row;
    for (int32_t j = 0; j < height / 2; ++j) {
      unsigned char* top = base + static_cast<std::size_t>(j) * row;
      unsigned char* bottom = base + static_cast<std::size_t>(height - 1 - j) * row;
      std::memcpy(temporary, top, row);
      std::memcpy(top, bottom, row);
      std::memcpy(bottom, temporary, row);
    }
  }
  delete[] temporary;
}

// Returns 1 only when every write and the close succeed. It works on the image itself, not a copy,
// so the object stays converted and flipped after the call.
int32_t CZImage::SaveBmp(const char* path) {
  if (path == nullptr || width == 0 || height == 0 || pixels == nullptr) return 0;
  filelayer::CZFile file(0);
  ConvertTo(24);
  // A positive height in a BMP header means the bottom row comes first, so the rows are turned
  // over before writing.
  FlipVertical();
  // A depth the conversion does not handle, or size fields that do not describe the
  // pixels, would give rows that do not match the header.
  if (bitsPerPixel != 24 || !Convertible()) return 0;
  // Opened only after the image has passed the checks, so a refused image leaves the file at path
  // alone.
  if (file.Open(path, filelayer::kModeWrite) == 0) return 0;
  const int32_t stride = StrideOf(rowBytes);
  // The 54 bytes are the 14-byte file header and the 40-byte info header. A 3 × 2 image has 9-byte
  // rows padded to 12, giving 12 × 2 + 54 = 78.
  const uint32_t fileSize = static_cast<uint32_t>(stride) * static_cast<uint32_t>(height) + 54;
  bool written = file.Write("BM", 2);
  written &= WriteField(file, fileSize, 4);
  written &= WriteField(file, 0, 4);
  written &= WriteField(file, 54, 4);
  written &= WriteField(file, 40, 4);
  written &= WriteField(file, static_cast<uint32_t>(width), 4);
  written &= WriteField(file, static_cast<uint32_t>(height), 4);
  written &= WriteField(file, 1, 2);
  written &= WriteField(file, 24, 2);
  // Zero in the first of these fields, the compression, means uncompressed pixels; the others may
  // then be zero too.
  for (int field = 0; field < 6; ++field) written &= WriteField(file, 0, 4);
  static constexpr unsigned char kPadding[3] = {0, 0, 0};
  // Runs over height rows from the start of the buffer, so only the first frame is saved. The loop
  // stops at the first failed write.
  for (int32_t row = 0; row < height && written; ++row) {
    written &= file.Write(pixels + static_cast<std::size_t>(row) * rowBytes, rowBytes) != 0;
    // The stride exceeds the row by at most 3 bytes, which is why three padding bytes are enough.
    if (stride > rowBytes) written &= file.Write(kPadding, stride - rowBytes) != 0;
  }
  // The &= operator does not short-circuit, so the file is closed even after a failed write.
  written &= file.Close() != 0;
  return written ? 1 : 0;
}

}  // namespace engine
