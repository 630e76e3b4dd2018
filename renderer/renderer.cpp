/*
 * Holds the behaviour renderers share: resetting state, choosing a device configuration and
 * turning fractional coordinates into pixels. The choice reads descriptions, which an enumeration
 * must have filled before, and ends with a copy of one record in selected. The normalized drawing
 * variants scale by screenWidth and screenHeight and then call the virtual pixel operation, so a
 * derived class that overrides the pixel operation serves both forms. Operations that need a
 * device are stubs with fixed results.
 */
#include "renderer/renderer.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace engine {
namespace {

// The length is bounded by the field size, so a text that fills the field without a terminator is
// not read beyond its end.
std::string_view DescriptionText(const DeviceDescription& description) {
  return {description.text, strnlen(description.text, kDescriptionTextSize)};
}

// True when the upper-cased text holds the given upper-case needle.
bool UpperCaseContains(std::string_view text, std::string_view needle) {
  // The buffer has the size of a description text and the loop does not check it, so text must be
  // no longer than kDescriptionTextSize. Views from DescriptionText keep to that.
  char upper[kDescriptionTextSize];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return std::string_view(upper, text.size()).find(needle) != std::string_view::npos;
}

// screen size times fraction, formed in double precision and truncated toward
// zero. Products beyond the i32 range saturate and NaN gives 0, where a plain
// conversion would be undefined.
i32 ScaleToPixels(i32 size, f32 fraction) {
  // Double precision decides the pixel at the edge: 640 times 0.7f is about 447.99999 and
  // truncates to 447, while a product rounded to f32 would already be 448.
  const double product = static_cast<double>(size) * static_cast<double>(fraction);
  // NaN has to be caught first: it fails both range comparisons below and would reach the cast.
  if (std::isnan(product)) return 0;
  if (product >= static_cast<double>(std::numeric_limits<i32>::max())) return std::numeric_limits<i32>::max();
  if (product <= static_cast<double>(std::numeric_limits<i32>::min())) return std::numeric_limits<i32>::min();
  return static_cast<i32>(product);
}

f32 ScalePoint(i32 size, f32 fraction) {
  return static_cast<f32>(static_cast<double>(size) * static_cast<double>(fraction));
}

// Taking the arrays by reference makes the compiler reject arrays of different lengths. Only x and
// y are scaled; z passes through unchanged.
template <std::size_t kPoints>
void ScalePoints(const Vector3 (&from)[kPoints], Vector3 (&to)[kPoints], i32 width, i32 height) {
  for (std::size_t i = 0; i < kPoints; ++i) {
    to[i] = {ScalePoint(width, from[i].x), ScalePoint(height, from[i].y), from[i].z};
  }
}

}  // namespace

Renderer::Renderer() { ResetState(); }

Renderer::~Renderer() {
  // ResetState empties viewports but leaves descriptions alone, so that list needs its own
  // DeleteAll below.
  ResetState();
  viewports.DeleteAll();
  descriptions.DeleteAll();
}

// Afterwards the screen size is 0, so normalized drawing collapses to the origin until a size is
// set again. The counters lineVertexCount, frameItemCount and spareFrameCount are not touched here
// either.
void Renderer::ResetState() {
  lastError = 0;
  stencilBits = 0;
  enumOptions = 0;
  screenWidth = 0;
  screenHeight = 0;
  viewports.DeleteAll();
  frameCounter = 0;
  windowStartTime = 0;
  windowItemCount = 0;
  framesPerSecond = 0.0f;
  itemsPerSecond = 0;
  clearColour = 0;
  // Only the pointer is dropped; the font belongs to the user and is not freed.
  currentFont = nullptr;
  fogEnabled = 0;
  mirrored = 0;
  deviceUsable = 0;
  globalAlphaEnabled = 0;
  globalAlpha = 1.0f;
}

// With the list emptied, both selection methods return 0 until an override fills it.
i32 Renderer::EnumerateDevices(i32, i32, i32, i32, u32) {
  descriptions.DeleteAll();
  return 0;
}

// The windowed configuration of adapter 0, a hardware device preferred; of
// several candidates the last in list order wins.
i32 Renderer::SelectDefaultDevice() {
  if (descriptions.count == 0) return 0;
  i32 position = 0;
  // -1 marks "none found", because 0 is a valid list position.
  i32 bestHardware = -1;
  i32 bestOther = -1;
  descriptions.Rewind();
  while (const DeviceDescription* description = descriptions.Next()) {
    if (description->adapter == 0) {
      const std::string_view text = DescriptionText(*description);
      // The search runs on upper-cased text, so "Windowed" matches in any mix of letter case.
      if (UpperCaseContains(text, "INDOWED")) {
        (UpperCaseContains(text, "HAL") ? bestHardware : bestOther) = position;
      }
    }
    // Records of other adapters are counted too, because position must stay an index into the
    // whole list for At. If record 0 belongs to adapter 1 and record 1 is the match, position is
    // 1.
    ++position;
  }
  // A hardware candidate wins wherever it stands: with hardware at 2 and another type at 4, the
  // choice is 2.
  const i32 chosen = bestHardware >= 0 ? bestHardware : bestOther;
  if (chosen < 0) return 0;
  const DeviceDescription* description = descriptions.At(static_cast<u32>(chosen));
  if (description == nullptr) return 0;
  // Selection goes by text, not by position, so among records with identical text SelectDevice
  // takes the first. It rewinds the same list cursor, which is fine here because the walk above
  // has ended.
  return SelectDevice(description->text);
}

i32 Renderer::SelectDevice(const char* text) {
  if (text == nullptr) return 0;
  descriptions.Rewind();
  while (const DeviceDescription* description = descriptions.Next()) {
    // The whole text must match, including letter case.
    if (DescriptionText(*description) == std::string_view(text)) {
      // The record is copied, so selected stays valid when a later enumeration empties the list.
      // If nothing matches, the earlier selection remains.
      selected = *description;
      return 1;
    }
  }
  return 0;
}

// The stubs from here on ignore their arguments. The matrix getters and the capture calls write
// nothing to the caller's buffer, so its contents must not be used after a result of 0.
i32 Renderer::Init(WindowHandle) { return 0; }
i32 Renderer::Shutdown() { return 0; }
i32 Renderer::MoveWindowViewport(i32, i32) { return 0; }
i32 Renderer::IsWindowed() { return 0; }
i32 Renderer::IsDeviceLost() { return 0; }
i32 Renderer::IsDeviceResettable() { return 0; }
i32 Renderer::ResetDevice() { return 1; }
i32 Renderer::CaptureFrontBuffer(unsigned char*) { return 0; }
i32 Renderer::CaptureBackBuffer(unsigned char*) { return 0; }
i32 Renderer::ReservedSlot13(u32, u32, u32, u32, u32) { return 0; }
i32 Renderer::SaveScreenshot(const char*) { return 0; }
i32 Renderer::AddViewport(i32, i32, i32, i32) { return 0; }
i32 Renderer::SelectViewport(i32) { return 0; }
i32 Renderer::ReservedSlot17() { return 0; }
i32 Renderer::ReservedSlot18() { return 0; }
i32 Renderer::ReservedSlot19() { return 0; }
u32 Renderer::GetAvailableTextureMemory() { return 0; }
i32 Renderer::EnableLighting(i32) { return 0; }
void Renderer::SetAmbientColour(u32) {}
void Renderer::SetFog(const FogParams*) {}
void Renderer::EnableFog(i32) {}
i32 Renderer::DrawText(i32, i32, const char*, u32) { return 0; }
i32 Renderer::BeginFrame(i32) { return 0; }
i32 Renderer::BeginBatch() { return 1; }
i32 Renderer::FlushBatch() { return 1; }
i32 Renderer::EndFrame() { return 0; }
void Renderer::ClearDepth() {}
i32 Renderer::SetWorldMatrix(const Matrix4*) { return 0; }
i32 Renderer::GetWorldMatrix(Matrix4*) { return 0; }
void Renderer::BindMaterial(const Material*, u32) {}
i32 Renderer::SetCamera(const Camera*, u32) { return 0; }
i32 Renderer::SetViewFromCamera(const Camera*, u32) { return 0; }
i32 Renderer::SetProjectionFromCamera(const Camera*, u32) { return 0; }
i32 Renderer::GetViewMatrix(Matrix4*) { return 0; }
i32 Renderer::GetProjectionMatrix(Matrix4*) { return 0; }
i32 Renderer::DrawLineStrip(const Vector3*, u32, i32, u32) { return 0; }
i32 Renderer::ReservedSlot41(u32, u32, u32) { return 0; }
i32 Renderer::FillTriangle(const Triangle*, u32) { return 0; }
i32 Renderer::DrawLine(i32, i32, i32, i32, u32) { return 0; }
i32 Renderer::FillRect(i32, i32, i32, i32, u32) { return 0; }
i32 Renderer::DrawQuadGradient(const Quad*, f32, f32, f32, f32, const u32*, const Material*) { return 0; }
i32 Renderer::DrawQuad(const Quad*, f32, f32, f32, f32, u32, const Material*) { return 0; }
i32 Renderer::FillQuad(const Quad*, u32, u32) { return 0; }
i32 Renderer::DrawImage(i32, i32, i32, i32, f32, f32, f32, f32, u32, const Material*) { return 0; }
i32 Renderer::DrawImageGradient(i32, i32, i32, i32, f32, f32, f32, f32, const u32*, const Material*) {
  return 0;
}
i32 Renderer::DrawImageWhole(i32, i32, i32, i32, u32, const Material*) { return 0; }
i32 Renderer::DrawImagePixelExact(i32, i32, i32, i32, f32, f32, f32, f32, u32, const Material*) { return 0; }
i32 Renderer::SetFillMode(i32) { return 0; }
i32 Renderer::SetTextureFiltering(i32 linear) {
  // The value is kept even though the result is 0, so 0 does not mean the call had no effect.
  linearFiltering = linear;
  return 0;
}
i32 Renderer::EnableAlphaTest(i32) { return 0; }
i32 Renderer::EnableDepthWrite(i32) { return 0; }
i32 Renderer::EnableAlphaBlend(i32) { return 0; }
void Renderer::SetMirrored(i32 on) { mirrored = on; }
// Unlike SetMirrored, these two store nothing: globalAlphaEnabled and globalAlpha keep their
// values.
void Renderer::EnableGlobalAlpha(i32) {}
void Renderer::SetGlobalAlpha(f32) {}

// Normalized variants: positions are fractions of the base viewport, scaled to
// pixels and handed to the pixel operation through the interface.

i32 Renderer::PixelX(f32 fraction) const { return ScaleToPixels(screenWidth, fraction); }
i32 Renderer::PixelY(f32 fraction) const { return ScaleToPixels(screenHeight, fraction); }

i32 Renderer::DrawTextNormalized(f32 fx, f32 fy, const char* text, u32 colour) {
  return DrawText(PixelX(fx), PixelY(fy), text, colour);
}

i32 Renderer::FillTriangleNormalized(const Triangle* triangle, u32 argument) {
  // Null is passed on rather than answered here, so the pixel operation alone decides the result.
  if (triangle == nullptr) return FillTriangle(nullptr, argument);
  // Scaling into a local leaves the caller's triangle unchanged; the pointer handed on is valid
  // only during the call.
  Triangle pixels;
  ScalePoints(triangle->points, pixels.points, screenWidth, screenHeight);
  return FillTriangle(&pixels, argument);
}

i32 Renderer::DrawLineNormalized(f32 fx1, f32 fy1, f32 fx2, f32 fy2, u32 colour) {
  return DrawLine(PixelX(fx1), PixelY(fy1), PixelX(fx2), PixelY(fy2), colour);
}

// Each edge is converted on its own, so rectangles that share a fraction share the pixel edge: at
// width 801 both sides of 0.5 land on 400.
i32 Renderer::FillRectNormalized(f32 fx1, f32 fy1, f32 fx2, f32 fy2, u32 colour) {
  return FillRect(PixelX(fx1), PixelY(fy1), PixelX(fx2), PixelY(fy2), colour);
}

i32 Renderer::FillQuadNormalized(const Quad* quad, u32 argument1, u32 argument2) {
  // Null and the local copy follow the same rules as in FillTriangleNormalized.
  if (quad == nullptr) return FillQuad(nullptr, argument1, argument2);
  Quad pixels;
  ScalePoints(quad->points, pixels.points, screenWidth, screenHeight);
  return FillQuad(&pixels, argument1, argument2);
}

i32 Renderer::DrawImageNormalized(f32 fx1, f32 fy1, f32 fx2, f32 fy2, f32 tu1, f32 tv1, f32 tu2, f32 tv2,
                                  u32 colour, const Material* material) {
  // Only the corners are scaled; texture coordinates do not depend on the screen size and pass
  // through as given.
  return DrawImage(PixelX(fx1), PixelY(fy1), PixelX(fx2), PixelY(fy2), tu1, tv1, tu2, tv2, colour, material);
}

i32 Renderer::DrawImageWholeNormalized(f32 fx1, f32 fy1, f32 fx2, f32 fy2, u32 colour,
                                       const Material* material) {
  return DrawImageWhole(PixelX(fx1), PixelY(fy1), PixelX(fx2), PixelY(fy2), colour, material);
}

i32 Renderer::DrawImagePixelExactNormalized(f32 fx1, f32 fy1, f32 fx2, f32 fy2, f32 tu1, f32 tv1, f32 tu2,
                                            f32 tv2, u32 colour, const Material* material) {
  return DrawImagePixelExact(PixelX(fx1), PixelY(fy1), PixelX(fx2), PixelY(fy2), tu1, tv1, tu2, tv2, colour,
                             material);
}

}  // namespace engine
