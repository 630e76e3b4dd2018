// The scene's textures: each image loaded by name from the packs, decoded,
// and registered with the renderer as a device resource, so that a device
// reset rebuilds it. A broken image is named in the log and replaced by the
// placeholder.
#pragma once

#include <vector>

#include "renderer/d3d8/d3d8_renderer.h"
#include "samples/game/sample_scene.h"

namespace samplegame {

// Registers width × height A8R8G8B8 texels (0xAARRGGBB) into texture. False when the device refuses.
bool AddSceneTexture(engine::D3D8Renderer& renderer, SceneTexture& texture, engine::u32 width,
                     engine::u32 height, const std::vector<engine::u32>& argb, engine::i32 translucent,
                     engine::i32 blendMode);

// Loads the four images of the scene. placeholders counts the images replaced.
// False when a texture could not be created at all.
bool LoadSceneArt(engine::D3D8Renderer& renderer, SceneArt& art, int& placeholders);

}  // namespace samplegame
