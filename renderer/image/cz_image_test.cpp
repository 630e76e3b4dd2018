#include "renderer/image/cz_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "filelayer/testing/test_support.h"

namespace engine {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes PixelBytes(const CZImage& image) {
  const std::size_t size = static_cast<std::size_t>(image.frameCount) * image.height * image.rowBytes;
  return Bytes(image.pixels, image.pixels + size);
}

// An image of the given depth whose pixel bytes are bytes (one frame, width pixels, one row).
void Fill(CZImage& image, int32_t bits, int32_t width, const Bytes& bytes) {
  if (bits >= 15) {
    ASSERT_EQ(image.Create(width, 1, bits, 1), 1);
  } else {
    // Indexed images are filled by their owners: Create takes 15 bits and up.
    ASSERT_EQ(image.Create(width, 1, 24, 1), 1);
    image.bitsPerPixel = bits;
    image.bytesPerPixel = 1;
    image.rowBytes = width;
    image.rowStride = (width + 3) & ~3;
  }
  std::copy(bytes.begin(), bytes.end(), image.pixels);
}

TEST(CZImage, CreateSetsSizesAndRefusesWhatItCannotHold) {
  struct Case {
    int32_t width, height, bits, frames;
    int32_t result, bytesPerPixel, rowBytes, rowStride, frameCount;
  } cases[] = {
      {640, 480, 24, 1, 1, 3, 1920, 1920, 1},
      {10, 10, 24, 1, 1, 3, 30, 32, 1},
      {10, 10, 15, 1, 1, 2, 20, 20, 1},
      {3, 2, 32, 0, 1, 4, 12, 12, 1},  // frame count 0 gives 1
      {0, 10, 24, 1, 0, 0, 0, 0, 1},
      {10, 10, 8, 1, 0, 0, 0, 0, 1},
      {-1, 10, 24, 1, 0, 0, 0, 0, 1},            // a negative width is a huge unsigned one
      {65536, 65536, 32, 1, 0, 0, 0, 0, 1},      // 16 GiB overflows the 32-bit fields
      {1 << 20, 1 << 11, 32, 1, 0, 0, 0, 0, 1},  // exactly 2^33 bytes
      {16, 16, 24, -1, 0, 0, 0, 0, 1},           // 2^32 − 1 frames
      {16, 16, 1 << 30, 1, 0, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.bits));
    CZImage image;
    EXPECT_EQ(image.Create(c.width, c.height, c.bits, c.frames), c.result);
    EXPECT_EQ(image.bytesPerPixel, c.bytesPerPixel);
    EXPECT_EQ(image.rowBytes, c.rowBytes);
    EXPECT_EQ(image.rowStride, c.rowStride);
    EXPECT_EQ(image.frameCount, c.frameCount);
    EXPECT_EQ(image.pixels != nullptr, c.result == 1);
    if (c.result == 0) {
      EXPECT_EQ(image.width, 0);
    }
  }
}

TEST(CZImage, ConversionsThroughTheTwentyFourBitHub) {
  struct Case {
    const char* name;
    int32_t from;
    Bytes pixels;
    int32_t to;
    Bytes expected;
  } cases[] = {
      {"24 to 16", 24, {0xFF, 0x80, 0x00}, 16, {0x00, 0xFC}},
      {"16 to 24", 16, {0xFF, 0xFF}, 24, {0xF8, 0xFC, 0xF8}},
      {"15 to 24 ignores bit 15", 15, {0x00, 0x80}, 24, {0, 0, 0}},
      {"24 to 15", 24, {0xFF, 0x08, 0x10}, 15, {0x22, 0x7C}},
      {"24 to 32", 24, {1, 2, 3}, 32, {1, 2, 3, 0xFF}},
      {"32 to 24", 32, {1, 2, 3, 4}, 24, {1, 2, 3}},
      {"32 to 16", 32, {0xFF, 0x80, 0x00, 0x12, 0x08, 0x04, 0xF8, 0x00}, 16, {0x00, 0xFC, 0x3F, 0x08}},
      {"32 to 15", 32, {0xFF, 0x08, 0x10, 0x99, 0x08, 0x04, 0xF8, 0x00}, 15, {0x22, 0x7C, 0x1F, 0x04}},
      {"16 to 32 ends opaque", 16, {0xFF, 0xFF, 0x00, 0x00}, 32, {0xF8, 0xFC, 0xF8, 0xFF, 0, 0, 0, 0xFF}},
      {"15 to 16", 15, {0xFF, 0x7F}, 16, {0xDF, 0xFF}},
      {"8 without palette is grey", 8, {0x80, 0x01}, 24, {0x80, 0x80, 0x80, 0x01, 0x01, 0x01}},
      {"8 without palette to 32", 8, {0x10}, 32, {0x10, 0x10, 0x10, 0xFF}},
      {"to an unknown depth nothing", 24, {1, 2, 3}, 12, {1, 2, 3}},
      {"same depth nothing", 16, {1, 2}, 16, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CZImage image;
    Fill(image, c.from,
         static_cast<int32_t>(c.pixels.size() / (c.from == 8 ? 1 : (c.from == 15 ? 2 : c.from / 8))),
         c.pixels);
    image.ConvertTo(c.to);
    EXPECT_EQ(PixelBytes(image), c.expected);
    if (c.to == 32 || c.to == 24 || c.to == 16 || c.to == 15) {
      EXPECT_EQ(image.bitsPerPixel, c.to);
      EXPECT_EQ(image.rowStride % 4, 0);
    }
    EXPECT_EQ(image.hasPalette, 0);
    EXPECT_EQ(image.palette, nullptr);
  }
}

TEST(CZImage, PaletteEntriesAndIndexesBeyondThePalette) {
  struct Case {
    const char* name;
    int32_t entryBits;
    Bytes palette;  // red, green, blue (, alpha)
    int32_t count;
    int32_t to;
    Bytes expected;
  } cases[] = {
      {"24-bit entries to 24", 24, {10, 20, 30, 40, 50, 60}, 2, 24, {30, 20, 10, 60, 50, 40, 0, 0, 0}},
      {"32-bit entries to 32",
       32,
       {10, 20, 30, 40, 50, 60, 70, 80},
       2,
       32,
       {30, 20, 10, 40, 70, 60, 50, 80, 0, 0, 0, 0xFF}},
      {"24-bit entries to 32",
       24,
       {10, 20, 30, 40, 50, 60},
       2,
       32,
       {30, 20, 10, 0xFF, 60, 50, 40, 0xFF, 0, 0, 0, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CZImage image;
    Fill(image, 4, 3, {0, 1, 9});  // index 9 lies beyond the two entries
    image.palette = new unsigned char[c.palette.size()];
    std::copy(c.palette.begin(), c.palette.end(), image.palette);
    image.paletteCount = c.count;
    image.paletteEntryBits = c.entryBits;
    image.ConvertTo(c.to);
    EXPECT_EQ(PixelBytes(image), c.expected);
    EXPECT_EQ(image.paletteCount, 0);
    EXPECT_EQ(image.paletteEntryBits, 24);
  }
}

TEST(CZImage, FlipSwapsRowsOfEveryFrame) {
  CZImage image;
  ASSERT_EQ(image.Create(1, 3, 24, 2), 1);
  for (int i = 0; i < 18; ++i) image.pixels[i] = static_cast<unsigned char>(i);
  image.FlipVertical();
  EXPECT_EQ(PixelBytes(image), (Bytes{6, 7, 8, 3, 4, 5, 0, 1, 2, 15, 16, 17, 12, 13, 14, 9, 10, 11}));
  CZImage single;
  ASSERT_EQ(single.Create(2, 1, 24, 1), 1);
  for (int i = 0; i < 6; ++i) single.pixels[i] = static_cast<unsigned char>(i);
  single.FlipVertical();
  EXPECT_EQ(PixelBytes(single), (Bytes{0, 1, 2, 3, 4, 5}));
}

TEST(CZImage, SaveBmpWritesHeaderAndPaddedRowsBottomFirst) {
  testsupport::TempDirectory directory;
  const std::string path = directory.Path("two.bmp");
  CZImage image;
  ASSERT_EQ(image.Create(2, 2, 32, 1), 1);
  // Top row: blue, green; bottom row: red, white (B, G, R, A).
  const Bytes pixels{255, 0, 0, 9, 0, 255, 0, 9, 0, 0, 255, 9, 255, 255, 255, 9};
  std::copy(pixels.begin(), pixels.end(), image.pixels);
  ASSERT_EQ(image.SaveBmp(path.c_str()), 1);
  EXPECT_EQ(image.bitsPerPixel, 24);  // the image stays converted and flipped

  const std::vector<uint8_t> file = testsupport::ReadBytes(path);
  const std::vector<uint8_t> expected{'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0,
                                      2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0,
                                      0,                            // bottom row: red, white,
                                                                    // two zero bytes
                                      255, 0, 0, 0, 255, 0, 0, 0};  // top row: blue, green
  EXPECT_EQ(file, expected);
}

TEST(CZImage, SaveBmpRefusesWhatItCannotWrite) {
  testsupport::TempDirectory directory;
  CZImage empty;
  EXPECT_EQ(empty.SaveBmp(directory.Path("empty.bmp").c_str()), 0);
  CZImage deep;
  ASSERT_EQ(deep.Create(2, 2, 48, 1), 1);  // no conversion to 24 bits exists for 48
  EXPECT_EQ(deep.SaveBmp(directory.Path("deep.bmp").c_str()), 0);
  CZImage image;
  ASSERT_EQ(image.Create(2, 2, 24, 1), 1);
  EXPECT_EQ(image.SaveBmp(nullptr), 0);
  EXPECT_EQ(image.SaveBmp(directory.Path("no-such-directory/x.bmp").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(directory.Path("empty.bmp")));
  EXPECT_FALSE(std::filesystem::exists(directory.Path("deep.bmp")));
}

// Size fields that do not describe the pixel buffer (frameCount × height × rowBytes
// bytes): the conversions and the writer leave the image and the disk alone rather than
// walk width pixels per row past the buffer or write a file its header contradicts.
TEST(CZImage, SizeFieldsThatDoNotDescribeThePixelsAreLeftAlone) {
  struct Case {
    const char* name;
    int32_t width, height, frames, rowBytes;
  };
  const Case cases[] = {
      {"rows shorter than the width", 9, 2, 1, 6},
      {"rows longer than the width", 1, 2, 1, 6},
      {"negative height and frames", 2, -2, -1, 6},
      {"negative width", -2, 2, 1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDirectory directory;
    CZImage image;
    ASSERT_EQ(image.Create(2, 2, 24, 1), 1);  // 12 bytes, as each case's fields document
    image.width = c.width;
    image.height = c.height;
    image.frameCount = c.frames;
    image.rowBytes = c.rowBytes;
    unsigned char* const pixels = image.pixels;
    for (int32_t bits : {32, 16, 15}) {
      image.ConvertTo(bits);
      EXPECT_EQ(image.bitsPerPixel, 24);
      EXPECT_EQ(image.pixels, pixels);
    }
    EXPECT_EQ(image.SaveBmp(directory.Path("x.bmp").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(directory.Path("x.bmp")));
  }
}

#ifdef __linux__
// A device that refuses every write: the rows do not reach it, and the save
// says so, whether they fail on the way (192 KiB, beyond any stream buffer) or
// only when the stream closes (a 4 x 4 image fits in its buffer).
TEST(CZImage, SaveBmpReportsAFailedWrite) {
  for (const std::uint32_t side : {256u, 4u}) {
    CZImage image;
    ASSERT_EQ(image.Create(side, side, 32, 1), 1);
    std::fill_n(image.pixels, std::size_t{side} * side * 4, 0x40);
    EXPECT_EQ(image.SaveBmp("/dev/full"), 0) << side << " x " << side;
  }
}
#endif

#ifndef _WIN32
// Runs a command and returns its standard output.
std::string CommandOutput(const std::string& command) {
  std::string output;
  // The commands are the test's own, with paths of its own temporary folder.
  FILE* pipe = popen(command.c_str(), "r");  // NOLINT(cert-env33-c)
  if (pipe == nullptr) return output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  pclose(pipe);
  return output;
}

// ImageMagick reads the files back: sizes, depth and pixel colours at chosen points.
TEST(CZImage, ImageMagickReadsTheSavedBitmaps) {
  testsupport::TempDirectory directory;
  struct Case {
    int32_t width, height, bits;
    const char* colours;  // left column, top row, bottom right
  } cases[] = {
      {2, 2, 24, "srgb(255,0,0) srgb(0,255,0) srgb(0,0,255)"},
      {5, 3, 16, "srgb(248,0,0) srgb(0,252,0) srgb(0,0,248)"},  // 16 bits keep 5-6-5 bits of each
      {7, 4, 32, "srgb(255,0,0) srgb(0,255,0) srgb(0,0,255)"},
  };
  for (const Case& c : cases) {
    const std::string path = directory.Path("magick" + std::to_string(c.width) + ".bmp");
    CZImage image;
    ASSERT_EQ(image.Create(c.width, c.height, 24, 1), 1);
    // Left column red, the rest of the top row green, everything else blue.
    for (int32_t y = 0; y < c.height; ++y) {
      for (int32_t x = 0; x < c.width; ++x) {
        unsigned char* p = image.pixels + static_cast<std::ptrdiff_t>(y * c.width + x) * 3;
        p[0] = x > 0 && y > 0 ? 255 : 0;
        p[1] = x > 0 && y == 0 ? 255 : 0;
        p[2] = x == 0 ? 255 : 0;
      }
    }
    image.ConvertTo(c.bits);
    ASSERT_EQ(image.SaveBmp(path.c_str()), 1);
    EXPECT_EQ(CommandOutput("identify -format '%w %h %z' " + path),
              std::to_string(c.width) + " " + std::to_string(c.height) + " 8");
    const std::string points =
        CommandOutput("convert " + path + " -format '%[pixel:p{0,0}] %[pixel:p{1,0}] " + "%[pixel:p{1," +
                      std::to_string(c.height - 1) + "}]' info:");
    EXPECT_EQ(points, c.colours) << path;
  }
}
#endif

}  // namespace
}  // namespace engine
