// CZImage: packed pixels of one of seven depths (32, 24, 16, 15 direct colour;
// 8, 4, 2 palette indexes) with an optional palette, depth conversion through
// 24 bits, a vertical flip, and saving as an uncompressed 24-bit BMP through
// CZFile.
//
// Pixel bytes: 32 bits blue, green, red, alpha; 24 bits blue, green, red;
// 16 and 15 bits a little-endian value (5-6-5 or 5-5-5, first byte on top);
// indexed images one byte per pixel. Palette entries are red, green, blue
// (and alpha for 32-bit entries). Rows are packed, top row first, frame after
// frame; rowStride is the row size rounded up to 4 bytes, as in a BMP file.
#pragma once

#include <cstdint>

namespace engine {

class CZImage {
 public:
  CZImage();
  virtual ~CZImage();
  CZImage(const CZImage&) = delete;
  CZImage& operator=(const CZImage&) = delete;

  // Frees pixels and palette; every field 0 except paletteEntryBits 24 and frameCount 1.
  void MakeEmpty();
  // Allocates width × height × frames pixels of bits (15 or more), not cleared.
  // 0, leaving the image empty, for a zero size, fewer than 15 bits, or a
  // byte count beyond what the fields can hold (2^31 − 1).
  int32_t Create(int32_t width, int32_t height, int32_t bits, int32_t frames);
  // Converts to 32, 24, 16 or 15 bits through 24 bits (32 to 16 or 15 in one pass
  // with the same result); other pairs change nothing,
  // and so do size fields that do not describe the pixels (a size of 0 or less,
  // rowBytes other than width × the depth's bytes) or a result beyond 2^31 − 1 bytes.
  void ConvertTo(int32_t bits);
  // Turns every frame upside down.
  void FlipVertical();
  // Converts to 24 bits, flips, and writes the first frame as a BMP file; the
  // image stays converted and flipped. 0 when there is nothing to save, the
  // image is not 24 bits after the conversion, its size fields do not describe
  // its pixels, or the file cannot be opened or written.
  int32_t SaveBmp(const char* path);

  int32_t reserved0 = 0;  // cleared by MakeEmpty, read by nothing here
  int32_t reserved1 = 0;
  int32_t width = 0;              // pixels per row
  int32_t height = 0;             // rows per frame
  int32_t bitsPerPixel = 0;       // 32, 24, 16, 15, or 8, 4, 2 for palette indexes
  int32_t paletteCount = 0;       // palette entries; 0 without a palette
  int32_t hasPalette = 0;         // set when a palette was generated
  int32_t paletteEntryBits = 24;  // 24: three-byte entries; 32: four-byte entries
  int32_t frameCount = 1;         // frames stored one after the other
  int32_t reserved2 = 0;
  int32_t bytesPerPixel = 0;         // 4, 3 or 2; 1 for indexes
  int32_t rowBytes = 0;              // width × bytesPerPixel
  int32_t rowStride = 0;             // rowBytes rounded up to a multiple of 4
  unsigned char* pixels = nullptr;   // frameCount × height × rowBytes bytes; owned
  unsigned char* palette = nullptr;  // paletteCount entries; owned

 private:
  // One conversion step; each does nothing unless the image is at its source depth.
  void Convert24To32();
  void Convert32To24();
  // 16 bits (kMiddleBits 6) or 15 bits (kMiddleBits 5) from 24 or 32 bits, and to 24.
  template <int kMiddleBits, int kFromBits>
  void ConvertToPacked();
  template <int kMiddleBits>
  void ConvertPackedTo24();
  void ConvertPaletteTo(int32_t bits);  // to 24 or 32
  // True when the image holds pixels a step may convert from depth `from`.
  bool Convertible() const;
  // Installs a converted buffer of the new depth in place of pixels.
  void Install(unsigned char* converted, int32_t bits);
  uint64_t PixelCount() const;
};

}  // namespace engine
