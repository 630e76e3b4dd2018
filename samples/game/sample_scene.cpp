/*
 * Builds one frame from back to front: sky, ground, crest, moon and lanterns in a first batch, the
 * horizon as a line strip, then the text panel and run bar in a second batch. DrawSceneFrame sets
 * this order, and its helpers report success as a bool, so a failed step skips the draws after it.
 * All movement is computed from the seconds argument; no state is kept here between frames.
 */
#include "samples/game/sample_scene.h"

#include <cmath>
#include <cstdio>

#include "samples/game/text_fit.h"

#undef DrawText

namespace samplegame {

using engine::i32;
using engine::u32;

// Maps pixels to clip space: at width 640, x 0 gives -1 and x 640 gives 640 * 2/640 - 1 = 1. The y
// scale is negative because pixel rows count downwards and clip space upwards. Points at z 0 land
// at depth 0.5, inside Direct3D's 0..1 range.
engine::Camera PixelCamera(int width, int height) {
  engine::Camera camera{};
  engine::Matrix4& view = camera.view;
  view._11 = view._22 = view._33 = view._44 = 1.0f;
  engine::Matrix4& projection = camera.projection;
  projection._11 = 2.0f / static_cast<float>(width);
  projection._22 = -2.0f / static_cast<float>(height);
  projection._41 = -1.0f;
  projection._42 = 1.0f;
  projection._43 = 0.5f;
  projection._44 = 1.0f;
  return camera;
}

namespace {

// The horizon: a sine wave across the screen whose phase moves with time.
bool DrawHorizon(engine::Renderer& renderer, int width, int height, float seconds) {
  constexpr int kPoints = 33;
  engine::Vector3 points[kPoints];
  const float base = static_cast<float>(height) * 0.72f;
  for (int i = 0; i < kPoints; ++i) {
    // Dividing by kPoints - 1 puts the last point exactly at width: 32 steps of 20 pixels at width
    // 640.
    const float x = static_cast<float>(width) * static_cast<float>(i) / (kPoints - 1);
    points[i] = {x, base + 6.0f * std::sin(x * 0.03f + seconds * 2.0f), 0.0f};
  }
  return renderer.DrawLineStrip(points, kPoints, 0, 0xFFFFB060u) == 1;
}

bool DrawBackdrop(engine::Renderer& renderer, const SceneArt& art, int width, int height) {
  bool ok = renderer.DrawImageWhole(0, 0, width, height, 0xFFFFFFFFu, &art.sky.material) == 1;
  const u32 ground[4] = {0xFF1E1030u, 0xFF1E1030u, 0xFF0A0614u, 0xFF0A0614u};
  ok = ok && renderer.DrawImageGradient(0, height - 60, width, height, 0, 0, 1, 1, ground, nullptr) == 1;
  return ok;
}

bool DrawSprites(engine::Renderer& renderer, const SceneArt& art, int width, int height, float seconds) {
  const int crestLeft = width - kCrestRightInset;
  bool ok = renderer.DrawImageWhole(crestLeft, kCrestTop, crestLeft + 64, kCrestTop + 64, 0xFFFFFFFFu,
                                    &art.crest.material) == 1;
  // The moon swings on a slow arc over the middle of the sky.
  const float swing = std::sin(seconds * 0.5f);
  // Subtracting 32 centres the 64-pixel image. At width 640 the left edge runs from 211 (swing -1)
  // through 288 to 364 (swing 1).
  const int moonX = static_cast<int>(static_cast<float>(width) * (0.5f + 0.12f * swing)) - 32;
  // Squaring swing lowers the moon equally on both sides, so the arc is highest in the middle: at
  // height 480, y is 57 there and 77 at either end.
  const int moonY = static_cast<int>(static_cast<float>(height) * 0.12f + 20.0f * swing * swing);
  ok = ok &&
       renderer.DrawImageWhole(moonX, moonY, moonX + 64, moonY + 64, 0xFFFFFFFFu, &art.moon.material) == 1;
  for (int i = 0; i < 6; ++i) {
    const float phase = seconds * 2.5f + static_cast<float>(i) * 1.1f;
    // Centres the lanterns on the odd twelfths of the width. At 640 the first starts at 640 * 1 /
    // 12 - 16 = 37 and the last at 570; multiplying before the integer division keeps the rounding
    // below one pixel.
    const int x = width * (2 * i + 1) / 12 - 16;
    const int y = height - 96 + static_cast<int>(8.0f * std::sin(phase));
    ok = ok && renderer.DrawImageWhole(x, y, x + 32, y + 32, 0xFFFFFFFFu, &art.lantern.material) == 1;
  }
  return ok;
}

bool DrawPanel(engine::Renderer& renderer, int height, float seconds, const std::string& title,
               const std::string& description) {
  bool ok = renderer.FillRect(kPanelLeft, kRuleTop + 4, kPanelRight, kRuleTop + 84, 0xB0140A28u) == 1;
  ok = ok && renderer.FillRect(kPanelLeft, kRuleTop, kPanelRight, kRuleTop + 4, 0xFFE8A33Du) == 1;
  // The renderer publishes its first figure after a whole window of frames;
  // until then it holds 0, which would read as a stalled game.
  char fps[48] = "framesPerSecond: measuring";
  if (renderer.framesPerSecond > 0.0f) {
    std::snprintf(fps, sizeof fps, "framesPerSecond: %.1f", static_cast<double>(renderer.framesPerSecond));
  }
  // Long lines (an adapter's name) are cut to the panel, which is as wide at 640x480 as at any size.
  auto fitted = [&renderer](const std::string& text) {
    // Without a current font there are no advances to measure, so the text passes uncut.
    return renderer.currentFont == nullptr ? text
                                           : FitTextToWidth(*renderer.currentFont, text, kPanelTextWidth);
  };
  ok = ok && renderer.DrawText(kPanelTextLeft, kRuleTop + 12, fitted(title).c_str(), 0xFFFFE0A0u) == 1;
  ok = ok && renderer.DrawText(kPanelTextLeft, kRuleTop + 36, fps, 0xFFFFFFFFu) == 1;
  ok = ok && renderer.DrawText(kPanelTextLeft, kRuleTop + 58, fitted(description).c_str(), 0xFFC8B8FFu) == 1;
  // The run: a bar that fills every four seconds.
  const float run = std::fmod(seconds, 4.0f) / 4.0f;
  ok = ok && renderer.FillRect(12, height - 24, 332, height - 14, 0xFF2A1640u) == 1;
  // The fill starts one pixel wide, so its rectangle is never empty: at run 0 it spans 14..15, at
  // 0.5 it ends at 15 + 157 = 172. As run stays below 1, it ends at 329 at most, inside the track.
  ok = ok &&
       renderer.FillRect(14, height - 22, 15 + static_cast<i32>(315.0f * run), height - 16, 0xFFF08A3Cu) == 1;
  return ok;
}

}  // namespace

bool DrawSceneFrame(engine::Renderer& renderer, const SceneArt& art, const engine::Camera& camera,
                    float seconds, const std::string& title, const std::string& description) {
  const int width = renderer.screenWidth;
  const int height = renderer.screenHeight;
  if (renderer.BeginFrame(1) != 1) return false;
  bool ok = renderer.BeginBatch() == 1;
  ok = ok && DrawBackdrop(renderer, art, width, height);
  ok = ok && DrawSprites(renderer, art, width, height, seconds);
  // The first batch is flushed before the horizon, which is drawn outside any batch and must lie
  // over the sky.
  ok = ok && renderer.FlushBatch() == 1;
  renderer.SetCamera(&camera, 0);
  ok = ok && DrawHorizon(renderer, width, height, seconds);
  ok = ok && renderer.BeginBatch() == 1;
  ok = ok && DrawPanel(renderer, height, seconds, title, description);
  ok = ok && renderer.FlushBatch() == 1;
  // EndFrame stands first in the expression so that a frame that was begun is also ended after a
  // failed draw; with ok in front, it would be skipped.
  return renderer.EndFrame() == 1 && ok;
}

}  // namespace samplegame
