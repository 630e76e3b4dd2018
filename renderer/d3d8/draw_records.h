// Records that the renderer's users own and the drawing operations read:
// textures, materials, bitmap fonts and cameras. Users build them; the
// renderer never frees them.
#pragma once

#include <cstdint>

#include <duskrun/renderer/d3d8/direct3d8_device.h>
#include <duskrun/renderer/renderer_types.h>

namespace engine {

// A texture as material binding sees it.
struct TextureObject {
  i32 translucent;                       // the texture's alpha is to be blended
  i32 alphaTest;                         // value for the alpha-test render state; non-zero: cut-out texture
  i32 mipmapped;                         // the texture has mipmaps
  Direct3DBaseTexture8** deviceTexture;  // where the device texture is kept (none: untextured); a
                                         // texture re-created after a device reset is found there
};

// Blend modes of a material (the blend-mode table of BindMaterial).
inline constexpr i32 kBlendModeAlpha = 0;        // source × alpha + destination × (1 − alpha)
inline constexpr i32 kBlendModeAdditive = 1;     // source + destination × (1 − source colour)
inline constexpr i32 kBlendModeSubtractive = 2;  // destination − source × alpha

struct Material {
  const TextureObject* texture;  // first field; none draws untextured
  i32 blendMode;                 // kBlendMode*; any other value leaves the blend states alone
};

// One character of a bitmap font: its rectangle in the font texture and how far to move on.
struct GlyphRecord {
  std::uint16_t glyphLeft;  // pixels in the font texture
  std::uint16_t glyphTop;
  std::uint16_t glyphRight;   // exclusive; the glyph is glyphRight − glyphLeft pixels wide
  std::uint16_t glyphBottom;  // exclusive
  std::uint8_t reserved8;     // not read by the renderer
  std::uint8_t reserved9;
  std::uint8_t advance;  // pixels to move right after the glyph
  std::uint8_t reserved11;
};
static_assert(sizeof(GlyphRecord) == 12);

// A bitmap font for DrawText. glyphPresent and glyphs hold glyphCount entries each.
struct Font {
  i32 glyphCount;             // codes 0 .. glyphCount − 1 may have glyphs
  const i32* glyphPresent;    // non-zero where the code has a glyph
  const GlyphRecord* glyphs;  // one record per code
  const Material* material;   // material of the font texture
  i32 textureWidth;           // font texture size in pixels
  i32 textureHeight;
};

// The renderer reads a camera's view matrix and, directly after it, its projection matrix.
struct Camera {
  Matrix4 view;
  Matrix4 projection;
};

}  // namespace engine
