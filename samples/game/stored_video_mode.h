// The video mode the launcher stored for the game, and the device description
// the game starts with: the full-screen description of the stored adapter,
// resolution and depth, or the windowed default when asked for a window or
// when no full-screen description matches.
#pragma once

#include <string>

#include "launcher/settings_registry.h"
#include "renderer/renderer.h"

namespace samplegame {

struct StoredVideoMode {
  engine::u32 adapter;
  engine::u32 width;
  engine::u32 height;
  engine::u32 depth;
};

// The three values under the launcher's key; each one absent or not a 4-byte
// number keeps its default (adapter 0, 800 x 600, 32 bits).
StoredVideoMode ReadStoredVideoMode(launcher::SettingsRegistry& registry);

// The full-screen description matching mode, or null.
const engine::DeviceDescription* FindFullScreenDescription(const engine::DescriptionList& descriptions,
                                                           const StoredVideoMode& mode);

// Selects the device on renderer (after EnumerateDevices) and returns a line
// saying what was chosen and why. False when not even the windowed default exists.
bool SelectStartDevice(engine::Renderer& renderer, const StoredVideoMode& mode, bool windowed,
                       std::string& report);

}  // namespace samplegame
