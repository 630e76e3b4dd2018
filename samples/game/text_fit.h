// Text lines that must fit a panel on screen: cut to the width with "..." at
// the end, measured by the bitmap font's advances as the renderer draws them.
#pragma once

#include <string>

#include "renderer/d3d8/draw_records.h"

namespace samplegame {

// Width in pixels of text drawn with font: the advances of the codes with a glyph.
int TextWidth(const engine::Font& font, const std::string& text);

// text when it is at most maxWidth pixels wide, else its longest beginning that
// fits together with "...", followed by "...".
std::string FitTextToWidth(const engine::Font& font, const std::string& text, int maxWidth);

}  // namespace samplegame
