/*
 * Checks content sniffing on hand-built first bytes, both plain and LZO1X-compressed. Two helpers
 * give the start of a valid TGA and BMP, and the plain test changes single bytes in copies of
 * them, so a different verdict points to one header field. The compressed test runs a TGA through
 * packformat's compressor and sniffs the stream whole and cut short. The last test pins some of
 * the strings for names and extensions.
 */
#include "packtools/content_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packformat/lzo_codec.h"
#include "testsupport/test_bytes.h"

namespace {

using packformat::ContentKind;
using packformat::SniffContent;

using testsupport::Bytes;

// An uncompressed 32-bit true-colour TGA header of a 4x2 image, and a BMP
// file header with a 40-byte info header.
std::vector<uint8_t> TgaHeader() {
  // Counting from 0, byte 2 is the image type, bytes 12 and 14 hold the width 4 and the height 2,
  // and byte 16 is the depth of 32 bits. The plain test overwrites bytes 2, 12 and 16 by index, so
  // the layout must not shift.
  return {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 2, 0, 32, 8, 1, 2, 3, 4};
}
std::vector<uint8_t> BmpHeader() {
  // The pixel offset 54 is the 14-byte file header plus the 40-byte info header; the reserved
  // bytes begin at index 6.
  return {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 4, 0};
}

struct SniffCase {
  const char* name;
  std::vector<uint8_t> bytes;
  ContentKind kind;
};

TEST(ContentKindTest, SniffsPlainContents) {
  std::vector<uint8_t> colourMappedTga = TgaHeader();
  colourMappedTga[2] = 1;  // colour-mapped type without a colour map
  std::vector<uint8_t> oddDepthTga = TgaHeader();
  oddDepthTga[16] = 12;
  std::vector<uint8_t> zeroWidthTga = TgaHeader();
  zeroWidthTga[12] = 0;
  std::vector<uint8_t> reservedBmp = BmpHeader();
  reservedBmp[6] = 1;
  const SniffCase cases[] = {
      {"tga", TgaHeader(), ContentKind::kTga},
      {"tga with a mapped type but no map", colourMappedTga, ContentKind::kUnknown},
      {"tga with an odd depth", oddDepthTga, ContentKind::kUnknown},
      {"tga of width 0", zeroWidthTga, ContentKind::kUnknown},
      {"bmp", BmpHeader(), ContentKind::kBmp},
      {"bmp with reserved bytes set", reservedBmp, ContentKind::kUnknown},
      {"short BM", Bytes("BM"), ContentKind::kText},
      {"text",
       Bytes("Duskrun 2\r\n\tcr\xe9"
             "ditos\n"),
       ContentKind::kText},
      {"text with a NUL", Bytes(std::string("ab\0cd", 5)), ContentKind::kUnknown},
      {"text with an escape", Bytes("ab\x1b[0m"), ContentKind::kUnknown},
      {"empty", {}, ContentKind::kUnknown},
  };
  for (const SniffCase& c : cases) EXPECT_EQ(SniffContent(c.bytes, false), c.kind) << c.name;
}

TEST(ContentKindTest, SniffsTheDecodedStartOfACompressedEntry) {
  std::vector<uint8_t> tga = TgaHeader();
  // The padding follows the header, so the decoded start is still the TGA header.
  tga.resize(4096, 0x40);
  const std::vector<uint8_t> stream = packformat::Lzo1x1Compress(tga.data(), tga.size());
  ASSERT_FALSE(stream.empty());
  EXPECT_EQ(SniffContent(stream, true), ContentKind::kTga);
  // Only the first stored bytes: the cut stream still shows the header.
  EXPECT_EQ(SniffContent(std::span(stream).first(24), true), ContentKind::kTga);
  // A stream that decodes to nothing.
  const std::vector<uint8_t> garbage = {0xFF, 0xFF, 0xFF};
  EXPECT_EQ(SniffContent(garbage, true), ContentKind::kLzoPacked);
}

TEST(ContentKindTest, NamesAndExtensions) {
  EXPECT_STREQ(packformat::ContentKindExtension(ContentKind::kTga), "tga");
  EXPECT_STREQ(packformat::ContentKindExtension(ContentKind::kText), "txt");
  EXPECT_STREQ(packformat::ContentKindExtension(ContentKind::kUnknown), "dat");
  EXPECT_STREQ(packformat::ContentKindName(ContentKind::kLzoPacked), "lzo");
  EXPECT_STREQ(packformat::ContentKindName(ContentKind::kUnknown), "unknown");
}

}  // namespace
