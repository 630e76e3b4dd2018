#include "packformat/checksums.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace packformat {
namespace {

struct ChecksumCase {
  std::string bytes;
  uint32_t crc32;
  uint32_t summ;
};
void PrintTo(const ChecksumCase& c, std::ostream* out) { *out << c.bytes.size() << " bytes"; }

class ChecksumTest : public testing::TestWithParam<ChecksumCase> {};

TEST_P(ChecksumTest, MatchesReferenceValues) {
  const ChecksumCase& c = GetParam();
  EXPECT_EQ(Crc32(c.bytes.data(), c.bytes.size()), c.crc32);
  EXPECT_EQ(Summ(c.bytes.data(), c.bytes.size()), c.summ);
}

INSTANTIATE_TEST_SUITE_P(ReferenceValues, ChecksumTest,
                         testing::Values(ChecksumCase{"123456789", 0xCBF43926, 0x6C6A689F},
                                         ChecksumCase{"abc", 0x352441C2, 0x00000126}, ChecksumCase{"", 0, 0},
                                         ChecksumCase{"abcd", 0xED82CD11, 0x64636261},
                                         ChecksumCase{"abcde", 0x8587D865, 0x646362C6},
                                         ChecksumCase{std::string(5, '\xFF'), 0xD2FD1072, 0x000000FE}));

TEST(Crc32Test, NullPointerGivesZero) { EXPECT_EQ(Crc32(nullptr, 10), 0u); }

TEST(SummTest, LongBuffersAgreeWithWordByWordSum) {
  // Lengths around the sixteen-word blocks, every tail length, and a start
  // that is not word-aligned.
  for (size_t start : {0u, 1u}) {
    for (size_t length : {31u, 32u, 33u, 35u, 63u, 64u, 65u, 67u, 1000u, 4099u}) {
      std::vector<uint8_t> buffer(start + length);
      for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(i * 37 + 11);
      const uint8_t* bytes = buffer.data() + start;
      uint32_t expected = 0;
      size_t i = 0;
      for (; i + 4 <= length; i += 4)
        expected += bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) | (uint32_t{bytes[i + 3]} << 24);
      for (; i < length; ++i) expected += bytes[i];
      EXPECT_EQ(Summ(bytes, length), expected) << "start " << start << ", length " << length;
    }
  }
}

TEST(NameCrcTest, LowerCasesOnlyAsciiLetters) {
  EXPECT_EQ(NameCrc("sky.tga"), 0xD501DCC0u);
  EXPECT_EQ(NameCrc("Textures"), 0xA587B916u);
  EXPECT_EQ(NameCrc("SKY.TGA"), NameCrc("sky.tga"));
  // U+00C9 and U+00E9 in UTF-8 differ in one byte that is not A-Z.
  EXPECT_NE(NameCrc("\xC3\x89t\xC3\xA9"), NameCrc("\xC3\xA9t\xC3\xA9"));
}

// Undoing a suffix's steps gives the CRC of what comes before it, for every
// byte value and with the suffix's capitals folded as NameCrc folds them.
TEST(NameCrcTest, WithoutSuffixUndoesTheSuffixesSteps) {
  EXPECT_EQ(NameCrcWithoutSuffix(NameCrc("Sky.TGA"), ".tga"), NameCrc("sky"));
  std::string all;
  for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
  for (size_t split = 1; split < all.size(); split += 17) {
    EXPECT_EQ(NameCrcWithoutSuffix(NameCrc(all), std::string_view(all).substr(split)),
              NameCrc(std::string_view(all).substr(0, split)))
        << split;
  }
}

}  // namespace
}  // namespace packformat
