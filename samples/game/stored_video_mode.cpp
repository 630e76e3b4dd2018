/*
 * Turns the launcher's stored numbers into a start device. ReadStoredVideoMode decodes them into a
 * StoredVideoMode, FindFullScreenDescription looks for it in the renderer's list, and
 * SelectStartDevice selects the match by its text or turns to the default device. The list must be
 * filled before selection.
 */
#include "samples/game/stored_video_mode.h"

#include <cstdio>

#include "launcher/video_settings.h"

namespace samplegame {

namespace {

std::string ModeText(const StoredVideoMode& mode) {
  char text[96];
  std::snprintf(text, sizeof text, "adapter %u, %ux%u, %u bits", mode.adapter, mode.width, mode.height,
                mode.depth);
  return text;
}

}  // namespace

StoredVideoMode ReadStoredVideoMode(launcher::SettingsRegistry& registry) {
  // The defaults are set before the read, so a value that cannot be read keeps its own default
  // without affecting the other two.
  engine::u32 adapter = launcher::kDefaultAdapter;
  engine::u32 resolution = launcher::kDefaultResolution;
  engine::u32 depth = launcher::kDefaultDepth;
  launcher::ReadStoredSelection(registry, &adapter, &resolution, &depth);
  return {adapter, launcher::ResolutionWidth(resolution), launcher::ResolutionHeight(resolution), depth};
}

const engine::DeviceDescription* FindFullScreenDescription(const engine::DescriptionList& descriptions,
                                                           const StoredVideoMode& mode) {
  for (engine::u32 i = 0; i < descriptions.count; ++i) {
    const engine::DeviceDescription* d = descriptions.At(i);
    // All four numbers must agree and the first match in list order wins; there is no nearest-mode
    // search, so 800x600 at 16 bits does not serve a stored 32.
    if (d != nullptr && d->fullScreen == 1 && d->adapter == mode.adapter && d->width == mode.width &&
        d->height == mode.height && static_cast<engine::u32>(d->bitsPerPixel) == mode.depth) {
      return d;
    }
  }
  return nullptr;
}

bool SelectStartDevice(engine::Renderer& renderer, const StoredVideoMode& mode, bool windowed,
                       std::string& report) {
  if (!windowed) {
    if (const engine::DeviceDescription* d = FindFullScreenDescription(renderer.descriptions, mode)) {
      if (renderer.SelectDevice(d->text) == 1) {
        report = "full screen (" + ModeText(mode) + "): " + renderer.selected.text;
        return true;
      }
    }
  }
  // Reached when a window was asked for or no full-screen device was selected.
  if (renderer.SelectDefaultDevice() != 1) {
    report = "no device: not even a windowed one";
    return false;
  }
  const char* why = windowed ? "asked to run windowed" : "no full-screen description matches";
  report = std::string("windowed, ") + why + " (stored " + ModeText(mode) + "): " + renderer.selected.text;
  return true;
}

}  // namespace samplegame
