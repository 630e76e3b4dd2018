// A bitmap font made at start-up: GDI draws the printable ASCII glyphs of a
// system font into a DIB, whose coverage becomes the alpha of a white texture.
#pragma once

#include <vector>

#include "renderer/d3d8/draw_records.h"

namespace samplegame {

inline constexpr int kFontTextureWidth = 256;
inline constexpr int kFontTextureHeight = 128;
inline constexpr int kFontGlyphCount = 128;

struct FontTexels {
  std::vector<engine::u32> argb;  // kFontTextureWidth × kFontTextureHeight, top row first
  engine::i32 present[kFontGlyphCount] = {};
  engine::GlyphRecord glyphs[kFontGlyphCount] = {};
  int lineHeight = 0;
};

// Draws codes 32..126 of face at pixelHeight (at most 18). False when GDI fails.
bool BuildGdiFont(const char* face, int pixelHeight, FontTexels& font);

}  // namespace samplegame
