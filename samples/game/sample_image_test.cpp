/*
 * Feeds DecodeImage small images built in memory, so no image files are needed. Tga writes a valid
 * image; one test expects its texels back unchanged, and another spoils or replaces the bytes and
 * expects a refusal with a reason. The last test checks how a file that does not open is reported.
 */
#include "samples/game/sample_image.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace samplegame {
namespace {

// An uncompressed 32-bit TGA, top row first, of width × height BGRA pixels.
std::vector<std::uint8_t> Tga(std::uint16_t width, std::uint16_t height,
                              const std::vector<std::uint32_t>& argb) {
  // The 18-byte header: type 2 is uncompressed colour, the sizes stand low byte first, and 32 is
  // the bits per pixel. 0x28 means 8 alpha bits and the top row first; without the row bit the
  // decoder would flip the image.
  std::vector<std::uint8_t> bytes = {0,
                                     0,
                                     2,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     static_cast<std::uint8_t>(width),
                                     static_cast<std::uint8_t>(width >> 8),
                                     static_cast<std::uint8_t>(height),
                                     static_cast<std::uint8_t>(height >> 8),
                                     32,
                                     0x28};
  for (const std::uint32_t p : argb) {
    // Low byte first turns 0xFF102030 into 30 20 10 FF, the BGRA order of a TGA.
    for (int shift : {0, 8, 16, 24}) bytes.push_back(static_cast<std::uint8_t>(p >> shift));
  }
  return bytes;
}

TEST(DecodeImage, GivesArgbTexelsTopRowFirst) {
  // Four different texels reveal a swapped row, column or channel. The alphas 0x80 and 0 show that
  // transparency is kept and colour is not scaled by it.
  const std::vector<std::uint32_t> argb = {0xFF102030u, 0x80FF0000u, 0x0000FF00u, 0xFFFFFFFFu};
  const std::vector<std::uint8_t> bytes = Tga(2, 2, argb);
  SampleImage image;
  std::string reason;
  ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), image, reason)) << reason;
  EXPECT_EQ(image.width, 2u);
  EXPECT_EQ(image.height, 2u);
  EXPECT_EQ(image.argb, argb);
}

TEST(DecodeImage, RefusesBytesThatAreNoWholeImage) {
  const std::vector<std::uint8_t> good = Tga(2, 2, {1, 2, 3, 4});
  std::vector<std::uint8_t> huge = Tga(2, 2, {1, 2, 3, 4});
  huge[12] = huge[13] = 0xFF;  // 65535 pixels wide: over the side limit
  std::vector<std::uint8_t> wrongKind = good;
  // Type 99 is not covered by the length check for uncompressed images, so the refusal has to come
  // from stb_image.
  wrongKind[2] = 99;
  const std::vector<std::uint8_t> empty;
  // A PNG signature and the length of the first chunk, with the chunk itself absent.
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
  struct Case {
    const char* label;
    std::vector<std::uint8_t> bytes;
  };
  // The whole image is 18 + 2 * 2 * 4 = 34 bytes, so this case keeps 29.
  const Case cases[] = {{"truncated pixels", {good.begin(), good.end() - 5}},
                        {"header only", {good.begin(), good.begin() + 18}},
                        {"too wide", huge},
                        {"unknown image type", wrongKind},
                        {"empty", empty},
                        {"cut-off png", png}};
  for (const Case& c : cases) {
    SampleImage image;
    std::string reason;
    EXPECT_FALSE(DecodeImage(c.bytes.data(), c.bytes.size(), image, reason)) << c.label;
    EXPECT_FALSE(reason.empty()) << c.label;
  }
}

TEST(LoadImageByName, NamesWhyAMissingFileFails) {
  SampleImage image;
  std::string reason;
  EXPECT_FALSE(LoadImageByName("no/such/image.tga", image, reason));
  // Checks the beginning alone, which leaves the error number free.
  EXPECT_EQ(reason.rfind("cannot open (error ", 0), 0u) << reason;
}

}  // namespace
}  // namespace samplegame
