#include "samples/game/sample_packs.h"

#include "filelayer/file_settings.h"
#include "filelayer/pack_mount.h"
#include "samples/game/game_log.h"

namespace samplegame {

namespace {

bool Mount(filelayer::PackRegistry& registry, const std::string& path, const char* mountPath,
           const filelayer::MountOptions& options) {
  if (filelayer::MountPackFile(registry, path.c_str(), mountPath, options) == 1) {
    GameLog("mounted %s at '%s'%s", path.c_str(), mountPath, options.loadToMemory ? " in memory" : "");
    return true;
  }
  GameLog("pack %s refused (mount error %d)", path.c_str(), registry.mountError);
  return false;
}

}  // namespace

bool MountSamplePacks(filelayer::PackRegistry& registry, const std::string& gameDirectory,
                      bool damagePreload) {
  filelayer::MountOptions art;
  art.preloadNames = {"textures/moon.tga", "textures/lantern.tga"};
  filelayer::MountOptions scene;
  scene.loadToMemory = 1;
  if (!Mount(registry, gameDirectory + kArtPack, "art", art) ||
      !Mount(registry, gameDirectory + kScenePack, "scene", scene)) {
    return false;
  }
  filelayer::fileLayerSettings.packRegistry = &registry;
  if (damagePreload) {
    for (std::uint32_t i = 0; i < registry.mountedPacks.count; ++i) {
      filelayer::MountedPack* pack = registry.mountedPacks.At(i);
      if (pack == nullptr || pack->preloadSlots.empty() || pack->preloadSlots[0].dataSize == 0) continue;
      pack->preloadSlots[0].data[pack->preloadSlots[0].dataSize / 2] ^= 0x40;
      GameLog("damaged one byte of the first preloaded entry of '%s'", pack->mountPath.c_str());
      break;
    }
  }
  return true;
}

}  // namespace samplegame
