// Text from a bitmap font: one pixel-exact image per glyph, drawn through the
// renderer interface, so it works on any renderer.
#pragma once

#include <duskrun/renderer/d3d8/draw_records.h>
#include <duskrun/renderer/renderer.h>

namespace engine {

// Draws text (zero-terminated bytes) left to right from (x, y). Codes without
// a glyph are skipped without moving x; there are no line breaks. A glyph
// whose rectangle is reversed or leaves the font texture is skipped too, but
// x still moves by its advance. 0 for a missing renderer or text, or an empty
// text; else 1, also when a full batch dropped glyphs.
i32 DrawFontText(const Font& font, Renderer* renderer, i32 x, i32 y, const char* text, u32 colour);

}  // namespace engine
