// The sample game's scene, drawn every frame through the renderer: the dusk
// sky, a ground gradient, the crest, a moon on its arc, bobbing lanterns, a
// wavy horizon line strip, a running progress bar and the text lines.
#pragma once

#include <string>

#include "renderer/d3d8/draw_records.h"
#include "renderer/renderer.h"

namespace samplegame {

// A texture the game holds and the renderer rebuilds after a device reset.
struct SceneTexture {
  engine::Direct3DTexture8* texture = nullptr;
  engine::TextureObject object{};
  engine::Material material{};
};

struct SceneArt {
  SceneTexture sky;
  SceneTexture crest;
  SceneTexture moon;
  SceneTexture lantern;
};

// Fixed points of the layout, relative to the screen's right edge or left
// edge, which the end-to-end test looks at.
inline constexpr int kRuleTop = 12;          // gold rule over the text panel: x 12..420, y 12..15
inline constexpr int kCrestRightInset = 88;  // crest: x from width − 88, 64 pixels square
inline constexpr int kCrestTop = 16;
// The text panel under the rule, and its text lines: from kPanelTextLeft, at
// most kPanelTextWidth pixels, a margin short of the panel's right edge.
inline constexpr int kPanelLeft = 12;
inline constexpr int kPanelRight = 420;
inline constexpr int kPanelTextLeft = 22;
inline constexpr int kPanelTextWidth = kPanelRight - 8 - kPanelTextLeft;

// World units are pixels (x right, y down) through an orthographic camera.
engine::Camera PixelCamera(int width, int height);

// Draws one frame at time seconds. Text lines go under the title. False when
// a renderer step failed.
bool DrawSceneFrame(engine::Renderer& renderer, const SceneArt& art, const engine::Camera& camera,
                    float seconds, const std::string& title, const std::string& description);

}  // namespace samplegame
