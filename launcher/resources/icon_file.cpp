// The ICO container: a directory of images, each a DIB of twice the image's
// height (colour bits, then the 1-bit transparency mask), bottom row first.
#include <array>
#include <cstdlib>

#include "launcher/resources/artwork.h"

namespace artwork {
namespace {

// Held as red, green, blue; EncodeIconImage writes the entries out as blue, green, red.
struct PaletteColour {
  std::uint8_t r, g, b;
};

// The 16 standard colours of a 4-bit icon.
constexpr std::array<PaletteColour, 16> kStandard16 = {{{0, 0, 0},
                                                        {128, 0, 0},
                                                        {0, 128, 0},
                                                        {128, 128, 0},
                                                        {0, 0, 128},
                                                        {128, 0, 128},
                                                        {0, 128, 128},
                                                        {192, 192, 192},
                                                        {128, 128, 128},
                                                        {255, 0, 0},
                                                        {0, 255, 0},
                                                        {255, 255, 0},
                                                        {0, 0, 255},
                                                        {255, 0, 255},
                                                        {0, 255, 255},
                                                        {255, 255, 255}}};

// 256 colours: the 16 standard ones, a 6 x 6 x 6 cube and 24 greys.
std::vector<PaletteColour> Palette256() {
  // The standard colours keep indexes 0 to 15. The cube follows at 16 + 36r + 6g + b and the greys
  // at 232, which makes 16 + 216 + 24 = 256 entries, just what an 8-bit index can reach.
  std::vector<PaletteColour> palette(kStandard16.begin(), kStandard16.end());
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b) {
        // Steps of 51 run from 0 to exactly 255 in six levels.
        palette.push_back({static_cast<std::uint8_t>(r * 51), static_cast<std::uint8_t>(g * 51),
                           static_cast<std::uint8_t>(b * 51)});
      }
    }
  }
  for (int i = 0; i < 24; ++i) {
    // Greys run from 8 to 238; black and white are already in the palette.
    const auto grey = static_cast<std::uint8_t>(8 + i * 10);
    palette.push_back({grey, grey, grey});
  }
  return palette;
}

// 4 x 4 ordered dither, centred on 0.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Finds the closest entry by squared distance, weighting green most and blue least. The inputs may
// lie outside 0 to 255, since the dither offset is added without clamping. A tie keeps the lower
// index: pure red gives 9, the standard colour, and not its twin at 196 in the cube.
int Nearest(const std::vector<PaletteColour>& palette, int r, int g, int b) {
  int best = 0;
  long bestDistance = -1;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const long dr = r - palette[i].r, dg = g - palette[i].g, db = b - palette[i].b;
    const long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// Collects the file's bytes in little-endian order whatever the host's own order; each call keeps
// only the low bits that fit its width.
class Writer {
 public:
  void U8(std::uint32_t value) { bytes.push_back(static_cast<std::uint8_t>(value)); }
  void U16(std::uint32_t value) {
    U8(value);
    U8(value >> 8);
  }
  void U32(std::uint32_t value) {
    U16(value & 0xFFFF);
    U16(value >> 16);
  }
  std::vector<std::uint8_t> bytes;
};

// One DIB of the icon: header, palette, colour rows, mask rows.
std::vector<std::uint8_t> EncodeIconImage(const Image& image, int bits, int ditherSpread) {
  const std::vector<PaletteColour> palette =
      bits == 4 ? std::vector<PaletteColour>(kStandard16.begin(), kStandard16.end()) : Palette256();
  Writer w;
  w.U32(40);
  w.U32(image.width);
  w.U32(image.height * 2);
  w.U16(1);
  w.U16(bits);
  w.U32(0);
  w.U32(0);
  w.U32(0);
  w.U32(0);
  w.U32(bits == 32 ? 0 : static_cast<std::uint32_t>(palette.size()));
  w.U32(0);
  if (bits != 32) {
    for (const PaletteColour& colour : palette) {
      w.U8(colour.b);
      w.U8(colour.g);
      w.U8(colour.r);
      w.U8(0);
    }
  }
  // Each row is padded to a multiple of 4 bytes: 48 px at 4 bits are 24 bytes, while 16 px need 8.
  const int colourRowBytes = ((image.width * bits + 31) / 32) * 4;
  for (int y = image.height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(colourRowBytes, 0);
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
      if (bits == 32) {
        row[x * 4 + 0] = p[2];
        row[x * 4 + 1] = p[1];
        row[x * 4 + 2] = p[0];
        row[x * 4 + 3] = p[3];
        continue;
      }
      int index = 0;  // transparent pixels: black under the mask
      // The same threshold of 128 decides the mask bit below. The two must agree, or a pixel shown
      // by the mask would have no colour of its own.
      if (p[3] >= 128) {
        // The pattern repeats every 4 pixels. A spread of 48 gives offsets from -24 to 21, and a
        // spread of 24 gives -12 to 10. All three channels move by the same amount, so the dither
        // varies brightness and adds no tint of its own.
        const int offset = (kBayer[y % 4][x % 4] - 8) * ditherSpread / 16;
        index = Nearest(palette, p[0] + offset, p[1] + offset, p[2] + offset);
      }
      if (bits == 8) {
        row[x] = static_cast<std::uint8_t>(index);
      } else {
        // Two pixels share a byte, the left one in the high half: indexes 9 and 3 make 0x93. The
        // OR relies on the row starting as zeros.
        row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
      }
    }
    w.bytes.insert(w.bytes.end(), row.begin(), row.end());
  }
  const int maskRowBytes = ((image.width + 31) / 32) * 4;
  for (int y = image.height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(maskRowBytes, 0);
    for (int x = 0; x < image.width; ++x) {
      if (image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3] < 128) {
        // A set bit means transparent, with the leftmost pixel in the top bit: x = 10 sets 0x20 in
        // byte 1.
        row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    w.bytes.insert(w.bytes.end(), row.begin(), row.end());
  }
  return w.bytes;
}

}  // namespace

std::vector<std::uint8_t> EncodeIcon(const std::vector<Image>& images) {
  struct Entry {
    // Points into the caller's vector, which outlives the entries because they exist only during
    // this call.
    const Image* image;
    int bits;
    std::vector<std::uint8_t> data;
  };
  std::vector<Entry> entries;
  for (const Image& image : images) {
    // Fewer colours need a wider dither, so 16 colours use twice the spread of 256; at 32 bits no
    // dither is applied.
    entries.push_back({&image, 4, EncodeIconImage(image, 4, 48)});
    entries.push_back({&image, 8, EncodeIconImage(image, 8, 24)});
    entries.push_back({&image, 32, EncodeIconImage(image, 32, 0)});
  }
  Writer w;
  w.U16(0);
  w.U16(1);  // icon
  w.U16(static_cast<std::uint32_t>(entries.size()));
  // Every image is encoded before the directory is written, because each entry needs the lengths
  // of all the data ahead of it. With 12 entries the first image starts at 6 + 192 = 198.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
  for (const Entry& entry : entries) {
    w.U8(entry.image->width);
    w.U8(entry.image->height);
    // The count is a single byte, so 256 colours are written as 0, as is the image without a
    // palette.
    w.U8(entry.bits == 4 ? 16 : 0);
    w.U8(0);
    w.U16(1);
    w.U16(entry.bits);
    w.U32(static_cast<std::uint32_t>(entry.data.size()));
    w.U32(offset);
    offset += static_cast<std::uint32_t>(entry.data.size());
  }
  // Must follow the directory's order, as the offsets above were added up in it.
  for (const Entry& entry : entries) w.bytes.insert(w.bytes.end(), entry.data.begin(), entry.data.end());
  return w.bytes;
}

}  // namespace artwork
