#include "packformat/name_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using packformat::Utf8ToWindows1252;
using packformat::Windows1252ToUtf8;

struct ConvertibleCase {
  const char* utf8;
  std::string cp1252;
};

// The letters of the game's five languages, the euro sign and the typographic
// marks of 0x80-0x9F, and the C1 controls that stand for the undefined bytes.
TEST(NameEncodingTest, ConvertsBothWays) {
  const ConvertibleCase cases[] = {
      {"plain/Name.TXT", "plain/Name.TXT"},
      {"\xc3\xa9.txt", "\xe9.txt"},                                            // é
      {"a\xc3\xa7\xc3\xa3o", "a\xe7\xe3o"},                                    // ação
      {"\xc3\xb1\xc3\x9f\xc3\x9c", "\xf1\xdf\xdc"},                            // ñßÜ
      {"\xe2\x82\xac \xc5\x93 \xe2\x84\xa2 \xc5\xb8", "\x80 \x9c \x99 \x9f"},  // € œ ™ Ÿ
      {"\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d", "\x81\x8d\x8f\x90\x9d"},    // undefined bytes
      {"\xc2\xa0\xc3\xbf", "\xa0\xff"},                                        // NBSP, ÿ
  };
  for (const ConvertibleCase& c : cases) {
    std::string out;
    EXPECT_TRUE(Utf8ToWindows1252(c.utf8, out)) << c.utf8;
    EXPECT_EQ(out, c.cp1252) << c.utf8;
    EXPECT_EQ(Windows1252ToUtf8(c.cp1252), c.utf8);
  }
}

TEST(NameEncodingTest, EveryByteRoundTrips) {
  std::string all;
  for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
  std::string back;
  ASSERT_TRUE(Utf8ToWindows1252(Windows1252ToUtf8(all), back));
  EXPECT_EQ(back, all);
}

// Names that must be refused, with why.
TEST(NameEncodingTest, RefusesWhatWindows1252CannotHold) {
  const char* const refused[] = {
      "\xd0\x96",          // Cyrillic Zhe: no Windows-1252 form
      "\xe4\xb8\xad.txt",  // CJK
      "\xf0\x9f\x98\x80",  // emoji, outside the BMP
      "\xc2\x80",          // U+0080: 0x80 is the euro sign
      "\xc2\x9f",          // U+009F: 0x9F is Y with diaeresis
      "\xe9.txt",          // a Windows-1252 byte, not UTF-8
      "\xc3",              // cut sequence
      "\xc0\xaf",          // overlong '/'
      "\xe0\x80\xaf",      // overlong '/', three bytes
      "\xed\xa0\x80",      // a surrogate
      "\xf4\x90\x80\x80",  // past U+10FFFF
      "\x80",              // a lone continuation byte
  };
  for (const char* name : refused) {
    std::string out;
    EXPECT_FALSE(Utf8ToWindows1252(name, out)) << testing::PrintToString(name);
  }
}

}  // namespace
