/*
 * Renders a system font into one texture sheet through GDI. BuildGdiFont sets up a memory bitmap
 * and a font, DrawGlyphs places each character in its own grid cell and records its rectangle, and
 * the drawn brightness is then converted to alpha. On failure the font may be left partly filled,
 * so it is usable only after a true return.
 */
#include "samples/game/gdi_font.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cstring>

namespace samplegame {

namespace {

constexpr int kColumns = 16;
constexpr int kCellWidth = kFontTextureWidth / kColumns;  // 16
constexpr int kCellHeight = 20;
constexpr int kFirstCode = 32;
constexpr int kLastCode = 126;

// Draws the glyphs white on black into pixels (top-down 32-bit rows) and records them.
bool DrawGlyphs(HDC dc, int pixelHeight, FontTexels& font) {
  for (int code = kFirstCode; code <= kLastCode; ++code) {
    // Code 65 is cell 33, which is column 1 of row 2, so left is 16 and top is 40. The last code,
    // 126, falls in row 5 and ends at 120, inside the 128 rows.
    const int cell = code - kFirstCode;
    const int left = (cell % kColumns) * kCellWidth;
    const int top = (cell / kColumns) * kCellHeight;
    INT advance = 0;
    if (!GetCharWidth32A(dc, static_cast<UINT>(code), static_cast<UINT>(code), &advance)) return false;
    // Keeps the recorded rectangle inside its cell, so an advance of 20 is stored as 16, and at
    // least one pixel wide.
    const int width = std::clamp(static_cast<int>(advance), 1, kCellWidth);
    const char text[1] = {static_cast<char>(code)};
    TextOutA(dc, left, top, text, 1);
    font.present[code] = 1;
    font.glyphs[code] =
        engine::GlyphRecord{static_cast<std::uint16_t>(left),
                            static_cast<std::uint16_t>(top),
                            static_cast<std::uint16_t>(left + width),
                            static_cast<std::uint16_t>(top + std::min(pixelHeight + 2, kCellHeight)),
                            0,
                            0,
                            static_cast<std::uint8_t>(width),
                            0};
  }
  return true;
}

}  // namespace

bool BuildGdiFont(const char* face, int pixelHeight, FontTexels& font) {
  // The upper limit of 18 plus the two spare rows added below exactly fills a cell of 20.
  pixelHeight = std::clamp(pixelHeight, 6, 18);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kFontTextureWidth;
  info.bmiHeader.biHeight = -kFontTextureHeight;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return false;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // A negative height asks GDI for that character height, without the internal leading a positive
  // cell height would include.
  HFONT gdiFont =
      CreateFontA(-pixelHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
  bool ok = bitmap != nullptr && bits != nullptr && gdiFont != nullptr;
  if (ok) {
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, gdiFont);
    std::memset(bits, 0, static_cast<std::size_t>(kFontTextureWidth) * kFontTextureHeight * 4);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    ok = DrawGlyphs(dc, pixelHeight, font);
    // GDI may batch its drawing, so it has to be flushed before the bitmap's memory is read
    // directly.
    GdiFlush();
    const auto* pixels = static_cast<const engine::u32*>(bits);
    font.argb.resize(static_cast<std::size_t>(kFontTextureWidth) * kFontTextureHeight);
    for (std::size_t i = 0; i < font.argb.size(); ++i) {
      const engine::u32 p = pixels[i];
      // White text on black makes brightness equal to coverage: a pixel of 0x00808080 becomes
      // 0x80FFFFFF. The colour stays white even where alpha is 0.
      const engine::u32 coverage = std::max({p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF});
      font.argb[i] = coverage << 24 | 0x00FFFFFFu;
    }
    font.lineHeight = pixelHeight + 2;
    // The bitmap and font must be deselected before the deletions below, because GDI objects
    // should not be deleted while selected into a device context.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
  }
  if (gdiFont != nullptr) DeleteObject(gdiFont);
  if (bitmap != nullptr) DeleteObject(bitmap);
  DeleteDC(dc);
  return ok;
}

}  // namespace samplegame
