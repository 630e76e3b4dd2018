/*
 * Checks the drawn artwork in its encoded form, reading the BMP and ICO bytes back at fixed
 * offsets instead of through an image library. One test compares the committed files byte for byte
 * with fresh output, so a change to the drawing or the encoders fails until the files are
 * regenerated. The others check the headers, the sizes and offsets in the icon directory, and the
 * alpha of the drawn icons.
 */
#include "launcher/resources/artwork.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace artwork {
namespace {

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  // A file that can't be opened reads as empty, so the comparison with the encoded bytes fails
  // instead of passing unnoticed.
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Little-endian reads; at() throws past the end, so a truncated file fails the test and is not
// read out of bounds.
std::uint32_t U16(const std::vector<std::uint8_t>& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return U16(b, at) | U16(b, at + 2) << 16;
}

TEST(Artwork, CommittedFilesAreWhatTheCodeDraws) {
  std::vector<Image> icons;
  for (int size : {48, 32, 24, 16}) icons.push_back(DrawIcon(size));
  EXPECT_EQ(ReadFile(DUSKRUN_LAUNCHER_RESOURCES "/duskgate.ico"), EncodeIcon(icons))
      << "run launcher/resources/make_artwork.sh";
  EXPECT_EQ(ReadFile(DUSKRUN_LAUNCHER_RESOURCES "/side_picture.bmp"), EncodeBmp24(DrawSidePicture(164, 314)))
      << "run launcher/resources/make_artwork.sh";
}

TEST(Artwork, SidePictureIs164By314At24Bits) {
  const std::vector<std::uint8_t> bmp = EncodeBmp24(DrawSidePicture(164, 314));
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_EQ(U16(bmp, 0), 0x4D42u);
  EXPECT_EQ(U32(bmp, 2), bmp.size());
  EXPECT_EQ(U32(bmp, 18), 164u);
  EXPECT_EQ(U32(bmp, 22), 314u);
  EXPECT_EQ(U16(bmp, 28), 24u);
  EXPECT_EQ(bmp.size(), 54u + 164 * 3 * 314);  // rows of 492 bytes need no padding
}

TEST(Artwork, IconHoldsTwelveImagesWithConsistentDirectory) {
  std::vector<Image> icons;
  for (int size : {48, 32, 24, 16}) icons.push_back(DrawIcon(size));
  const std::vector<std::uint8_t> ico = EncodeIcon(icons);
  ASSERT_EQ(U16(ico, 2), 1u);
  ASSERT_EQ(U16(ico, 4), 12u);
  const int sizes[] = {48, 32, 24, 16};
  const int depths[] = {4, 8, 32};
  // The images start after the 6-byte header and twelve 16-byte entries, at byte 198, and must
  // follow each other without gaps.
  std::size_t expectedOffset = 6 + 12 * 16;
  for (int i = 0; i < 12; ++i) {
    const std::size_t entry = 6 + 16 * i;
    const int size = sizes[i / 3], bits = depths[i % 3];
    EXPECT_EQ(ico[entry], size);
    EXPECT_EQ(ico[entry + 1], size);
    EXPECT_EQ(ico[entry + 2], bits == 4 ? 16 : 0);
    EXPECT_EQ(U16(ico, entry + 6), static_cast<std::uint32_t>(bits));
    const std::uint32_t length = U32(ico, entry + 8), offset = U32(ico, entry + 12);
    EXPECT_EQ(offset, expectedOffset);
    // The image's own header: twice the height (colour plus mask), the same bit count.
    EXPECT_EQ(U32(ico, offset + 4), static_cast<std::uint32_t>(size));
    EXPECT_EQ(U32(ico, offset + 8), static_cast<std::uint32_t>(2 * size));
    EXPECT_EQ(U16(ico, offset + 14), static_cast<std::uint32_t>(bits));
    const std::size_t palette = bits == 32 ? 0 : (std::size_t{1} << bits) * 4;
    const auto width = static_cast<std::size_t>(size);
    // Rows are padded to whole 32-bit words: 24 px at 4 bits take 12 bytes, and their mask row
    // takes 4.
    const std::size_t colourRow = ((width * bits + 31) / 32) * 4, maskRow = ((width + 31) / 32) * 4;
    EXPECT_EQ(length, 40 + palette + (colourRow + maskRow) * size) << "image " << i;
    expectedOffset += length;
  }
  EXPECT_EQ(ico.size(), expectedOffset);
}

TEST(Artwork, IconCornersAreTransparentAndItsMiddleOpaque) {
  for (int size : {48, 32, 24, 16}) {
    const Image icon = DrawIcon(size);
    EXPECT_EQ(icon.rgba[3], 0) << size;
    EXPECT_EQ(icon.rgba[(static_cast<std::size_t>(size / 2) * size + size / 2) * 4 + 3], 255) << size;
  }
}

}  // namespace
}  // namespace artwork
