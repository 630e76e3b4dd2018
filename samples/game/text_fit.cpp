/*
 * Measures text by summing glyph advances and shortens what is too wide. FitTextToWidth reserves
 * room for the dots first, then keeps whole characters while they fit.
 */
#include "samples/game/text_fit.h"

namespace samplegame {

namespace {

int Advance(const engine::Font& font, unsigned char code) {
  // Codes beyond the glyph table, or a font without tables, count as zero width instead of being
  // read out of bounds.
  if (code >= font.glyphCount || font.glyphPresent == nullptr || font.glyphs == nullptr) return 0;
  return font.glyphPresent[code] != 0 ? font.glyphs[code].advance : 0;
}

}  // namespace

int TextWidth(const engine::Font& font, const std::string& text) {
  int width = 0;
  for (const char c : text) width += Advance(font, static_cast<unsigned char>(c));
  return width;
}

std::string FitTextToWidth(const engine::Font& font, const std::string& text, int maxWidth) {
  if (TextWidth(font, text) <= maxWidth) return text;
  const std::string ellipsis = "...";
  // This goes negative when the dots alone are too wide: 10 - 24 = -14 keeps no character, and the
  // result is "..." although it exceeds maxWidth.
  const int room = maxWidth - TextWidth(font, ellipsis);
  int width = 0;
  std::size_t kept = 0;
  while (kept < text.size()) {
    const int next = Advance(font, static_cast<unsigned char>(text[kept]));
    if (width + next > room) break;
    width += next;
    ++kept;
  }
  // A UTF-8 character is never cut in two: drop its leading bytes as well.
  while (kept > 0 && kept < text.size() && (static_cast<unsigned char>(text[kept]) & 0xC0) == 0x80) --kept;
  return text.substr(0, kept) + ellipsis;
}

}  // namespace samplegame
