// The sample game's packs, beside the game in packs/: the art pack read from
// disk on demand with a few entries preloaded, the scene pack loaded whole
// into memory. Names the game opens live under the mount paths "art" and "scene".
#pragma once

#include <cstdint>
#include <string>

#include "filelayer/pack_registry.h"

namespace samplegame {

inline constexpr const char* kArtPack = "packs/duskrun2_art.pak";
inline constexpr const char* kScenePack = "packs/duskrun2_scene.pak";
inline constexpr const char* kSkyImage = "art/textures/sky.tga";
inline constexpr const char* kCrestImage = "art/textures/crest.tga";
inline constexpr const char* kMoonImage = "art/textures/moon.tga";
inline constexpr const char* kLanternImage = "art/textures/lantern.tga";
inline constexpr const char* kSceneText = "scene/data/scene.txt";

// Why a pack did not mount: the pack's path as given, the mount error, and
// the line the log holds for it.
struct PackRefusal {
  std::string packPath;
  std::int32_t mountError = 0;
  std::string logLine;
};

// Mounts both packs from gameDirectory (ending in a separator) and makes the
// registry the File layer's. With damagePreload, one byte of the first
// preloaded entry is flipped afterwards, as a memory fault would. False, with
// the refusal logged and put in refusal, when a pack is missing or refused.
bool MountSamplePacks(filelayer::PackRegistry& registry, const std::string& gameDirectory, bool damagePreload,
                      PackRefusal& refusal);

// The log's line when packPath did not mount: the pack, the reason and the
// code, and where the packs belong. (The player's box is player_messages.h's.)
std::string PackRefusalMessage(const std::string& packPath, int32_t mountError);

}  // namespace samplegame
