/*
 * Turns device calls into readable text and compares the resulting logs. Codes are looked up in
 * small name tables and numbers are printed in fixed forms, so equal arguments give equal lines
 * and a plain string comparison is enough. FirstDifference then reports where two logs part, and
 * LinesStartingWith narrows a log to one kind of call. Changing a name or a format here changes
 * the lines that tests expect.
 */
#include "renderer/testing/call_log.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "renderer/d3d8/direct3d8_device.h"

namespace engine {
namespace {

struct NamedCode {
  u32 code;
  const char* name;
};

constexpr NamedCode kRenderStates[] = {
    {d3d::kRsZEnable, "ZENABLE"},
    {d3d::kRsFillMode, "FILLMODE"},
    {d3d::kRsZWriteEnable, "ZWRITEENABLE"},
    {d3d::kRsAlphaTestEnable, "ALPHATESTENABLE"},
    {d3d::kRsSrcBlend, "SRCBLEND"},
    {d3d::kRsDestBlend, "DESTBLEND"},
    {d3d::kRsCullMode, "CULLMODE"},
    {d3d::kRsAlphaRef, "ALPHAREF"},
    {d3d::kRsAlphaFunc, "ALPHAFUNC"},
    {d3d::kRsDitherEnable, "DITHERENABLE"},
    {d3d::kRsAlphaBlendEnable, "ALPHABLENDENABLE"},
    {d3d::kRsFogEnable, "FOGENABLE"},
    {d3d::kRsSpecularEnable, "SPECULARENABLE"},
    {d3d::kRsFogColor, "FOGCOLOR"},
    {d3d::kRsFogTableMode, "FOGTABLEMODE"},
    {d3d::kRsFogStart, "FOGSTART"},
    {d3d::kRsFogEnd, "FOGEND"},
    {d3d::kRsFogDensity, "FOGDENSITY"},
    {d3d::kRsEdgeAntialias, "EDGEANTIALIAS"},
    {d3d::kRsRangeFogEnable, "RANGEFOGENABLE"},
    {d3d::kRsTextureFactor, "TEXTUREFACTOR"},
    {d3d::kRsLighting, "LIGHTING"},
    {d3d::kRsAmbient, "AMBIENT"},
    {d3d::kRsFogVertexMode, "FOGVERTEXMODE"},
    {d3d::kRsColorVertex, "COLORVERTEX"},
    {d3d::kRsLocalViewer, "LOCALVIEWER"},
    {d3d::kRsDiffuseMaterialSource, "DIFFUSEMATERIALSOURCE"},
    {d3d::kRsSpecularMaterialSource, "SPECULARMATERIALSOURCE"},
    {d3d::kRsAmbientMaterialSource, "AMBIENTMATERIALSOURCE"},
    {d3d::kRsEmissiveMaterialSource, "EMISSIVEMATERIALSOURCE"},
    {d3d::kRsBlendOp, "BLENDOP"},
};

constexpr NamedCode kStageStates[] = {
    {d3d::kTssAlphaOp, "ALPHAOP"},     {d3d::kTssAlphaArg1, "ALPHAARG1"}, {d3d::kTssAlphaArg2, "ALPHAARG2"},
    {d3d::kTssMagFilter, "MAGFILTER"}, {d3d::kTssMinFilter, "MINFILTER"}, {d3d::kTssMipFilter, "MIPFILTER"},
};

constexpr NamedCode kTransforms[] = {
    {d3d::kTransformView, "VIEW"},
    {d3d::kTransformProjection, "PROJECTION"},
    {d3d::kTransformWorld, "WORLD"},
};

// Taking the table as an array reference lets the compiler deduce its length, so tables of
// different sizes share one search. A code without an entry comes back as its decimal number and
// is still visible in the log.
template <std::size_t kCount>
std::string NameOf(const NamedCode (&table)[kCount], u32 code) {
  for (const NamedCode& entry : table) {
    if (entry.code == code) return entry.name;
  }
  return std::to_string(code);
}

}  // namespace

std::string RenderStateName(u32 state) { return NameOf(kRenderStates, state); }
std::string StageStateName(u32 type) { return NameOf(kStageStates, type); }
std::string TransformName(u32 state) { return NameOf(kTransforms, state); }

std::string HexText(u32 value) {
  char text[16];
  // Always eight digits: 255 becomes "0x000000FF".
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

std::string FloatText(f32 value) {
  char text[32];
  // %g drops trailing zeros and keeps six significant digits, so 1.0f prints as "1". Values that
  // differ only beyond the sixth digit look the same in the log.
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

std::string MatrixText(const Matrix4& matrix) {
  static_assert(sizeof(Matrix4) == 16 * sizeof(f32), "a matrix is sixteen floats, row by row");
  f32 elements[16];
  // Copying the bytes allows the named members to be read by index; the assertion above guarantees
  // that the sizes agree.
  std::memcpy(elements, &matrix, sizeof elements);
  std::string text;
  for (int i = 0; i < 16; ++i) {
    // Negative zero also equals 0.0f and is left out.
    if (elements[i] == 0.0f) continue;
    if (!text.empty()) text += ' ';
    // The name follows from the index: for i = 14, 14 / 4 = 3 gives row '4' and 14 % 4 = 2 gives
    // column '3', hence "_43=".
    const char name[] = {'_', static_cast<char>('1' + i / 4), static_cast<char>('1' + i % 4), '=', '\0'};
    text += name;
    text += FloatText(elements[i]);
  }
  return text.empty() ? "zero" : text;
}

std::string FirstDifference(const CallLog& actual, const CallLog& expected) {
  // Stops at the first unequal line or at the end of the shorter log, so a log that is merely a
  // prefix of the other still counts as different.
  std::size_t i = 0;
  while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
  if (i == actual.size() && i == expected.size()) return "";
  std::ostringstream out;
  out << "first difference at call " << i
      << "\n  actual:   " << (i < actual.size() ? actual[i] : "(no more calls)")
      << "\n  expected: " << (i < expected.size() ? expected[i] : "(no more calls)")
      << "\n  calls before it:";
  // Shows up to three lines before the difference, which are the same in both logs. The test for i
  // >= 3 keeps the unsigned subtraction from wrapping: i = 5 starts at 2, i = 1 starts at 0.
  for (std::size_t j = i >= 3 ? i - 3 : 0; j < i; ++j) out << "\n    " << j << ": " << actual[j];
  out << "\n  (" << actual.size() << " calls recorded, " << expected.size() << " expected)";
  return out.str();
}

CallLog LinesStartingWith(const CallLog& log, const std::string& prefix) {
  CallLog lines;
  for (const std::string& line : log) {
    // A line shorter than the prefix does not match, and an empty prefix matches every line.
    if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
  }
  return lines;
}

}  // namespace engine
