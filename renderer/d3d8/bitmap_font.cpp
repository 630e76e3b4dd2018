/*
 * Turns a byte string into one renderer image call per drawable glyph, with the pen x as the only
 * state carried from byte to byte. Each byte indexes the font's presence table and glyph records;
 * a record's pixel rectangle gives the size on screen and, divided by the texture size, the
 * texture coordinates.
 */
#include "renderer/d3d8/bitmap_font.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace engine {
namespace {

bool GlyphInsideTexture(const GlyphRecord& glyph, const Font& font) {
  return glyph.glyphLeft <= glyph.glyphRight && glyph.glyphTop <= glyph.glyphBottom &&
         glyph.glyphRight <= font.textureWidth && glyph.glyphBottom <= font.textureHeight;
}

}  // namespace

i32 DrawFontText(const Font& font, Renderer* renderer, i32 x, i32 y, const char* text, u32 colour) {
  if (renderer == nullptr || text == nullptr || *text == '\0') return 0;
  // A font without tables still counts as handled; the size checks keep the divisions below away
  // from zero.
  if (font.glyphPresent == nullptr || font.glyphs == nullptr || font.textureWidth <= 0 ||
      font.textureHeight <= 0) {
    return 1;
  }
  const f32 width = static_cast<f32>(font.textureWidth);
  const f32 height = static_cast<f32>(font.textureHeight);
  for (const char* p = text; *p != '\0'; ++p) {
    // Without the unsigned cast, byte 0xE9 would index -23 where char is signed, not 233.
    const i32 code = static_cast<unsigned char>(*p);
    if (code >= font.glyphCount || font.glyphPresent[code] == 0) continue;
    const GlyphRecord& glyph = font.glyphs[code];
    if (GlyphInsideTexture(glyph, font)) {
      renderer->DrawImagePixelExact(x, y, x + glyph.glyphRight - glyph.glyphLeft,
                                    y + glyph.glyphBottom - glyph.glyphTop, glyph.glyphLeft / width,
                                    glyph.glyphTop / height, glyph.glyphRight / width,
                                    glyph.glyphBottom / height, colour, font.material);
    }
    x += glyph.advance;
  }
  return 1;
}

}  // namespace engine

#pragma pop_macro("DrawText")
