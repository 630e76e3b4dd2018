#include "samples/game/text_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace samplegame {
namespace {

// Every code below 256 has a glyph 7 pixels wide with an advance of 8, except
// 'W' (advance 12) and code 0x01 (no glyph).
struct TestFont {
  std::vector<engine::i32> present = std::vector<engine::i32>(256, 1);
  std::vector<engine::GlyphRecord> glyphs = std::vector<engine::GlyphRecord>(256, {0, 0, 7, 10, 0, 0, 8, 0});
  engine::Font font{};
  TestFont() {
    glyphs['W'].advance = 12;
    present[1] = 0;
    font = engine::Font{256, present.data(), glyphs.data(), nullptr, 256, 256};
  }
};

TEST(FitTextToWidth, CutsWithAnEllipsisOnlyWhatIsTooWide) {
  const TestFont test;
  struct Case {
    const char* text;
    int width;
    const char* expected;
  };
  for (const Case& c : {
           Case{"Wine D3D8", 80, "Wine D3D8"},     // 76 pixels: fits
           Case{"abcdefghij", 80, "abcdefghij"},   // exactly 80
           Case{"abcdefghijk", 80, "abcdefg..."},  // 7 letters and "..." are 80
           Case{"WWWWWWWW", 60, "WWW..."},         // 36 + 24
           Case{"ab\x01\x01\x01"
                "cd",
                40,
                "ab\x01\x01\x01"
                "cd"},                                           // codes without a glyph take no room
           Case{"\xC3\xA1\xC3\xA1\xC3\xA1", 40, "\xC3\xA1..."},  // never half a UTF-8 character
           Case{"a\xC3\xA1\xC3\xA1\xC3\xA1", 47, "a..."},        // the cut at a trail byte moves back
           Case{"abcdef", 10, "..."},
       }) {
    const std::string fitted = FitTextToWidth(test.font, c.text, c.width);
    EXPECT_EQ(fitted, c.expected) << c.text;
    EXPECT_LE(TextWidth(test.font, fitted), std::max(c.width, TextWidth(test.font, "..."))) << c.text;
  }
}

}  // namespace
}  // namespace samplegame
