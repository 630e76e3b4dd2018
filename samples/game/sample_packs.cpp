/*
 * Mounts the art pack and then the scene pack into the caller's registry, and makes that registry
 * the file layer's own once both are in. A refusal stops the sequence and is handed back with its
 * path, error code and log line. The file layer keeps a pointer, so the registry must outlive its
 * use there.
 */
#include "samples/game/sample_packs.h"

#include <algorithm>

#include "filelayer/file_error_text.h"
#include "filelayer/file_settings.h"
#include "filelayer/pack_mount.h"
#include "samples/game/game_log.h"

namespace samplegame {

namespace {

bool Mount(filelayer::PackRegistry& registry, const std::string& path, const char* mountPath,
           const filelayer::MountOptions& options, PackRefusal& refusal) {
  if (filelayer::MountPackFile(registry, path.c_str(), mountPath, options) == 1) {
    GameLog("mounted %s at '%s'%s", path.c_str(), mountPath, options.loadToMemory ? " in memory" : "");
    return true;
  }
  // Filled before logging, so the log and the caller get the same sentence.
  refusal = {path, registry.mountError, PackRefusalMessage(path, registry.mountError)};
  GameLog("%s", refusal.logLine.c_str());
  return false;
}

}  // namespace

std::string PackRefusalMessage(const std::string& packPath, int32_t mountError) {
  const bool missing = mountError == filelayer::kMountCannotOpen;
  // A Windows path names the pack with one kind of separator: "C:\\Game\\packs\\art.pak".
  std::string shown = packPath;
  // "C:\Game\packs/art.pak" gets backslashes throughout; a path with forward slashes alone stays
  // as it is.
  if (shown.find('\\') != std::string::npos) std::replace(shown.begin(), shown.end(), '/', '\\');
  return "pack " + shown + (missing ? " missing or unreadable" : " refused") + ", mount error " +
         std::to_string(mountError) + " (" + filelayer::MountErrorText(mountError) +
         "). The folder packs must stay beside Duskrun2.exe with the files it came with.";
}

bool MountSamplePacks(filelayer::PackRegistry& registry, const std::string& gameDirectory, bool damagePreload,
                      PackRefusal& refusal) {
  filelayer::MountOptions art;
  art.preloadNames = {"textures/moon.tga", "textures/lantern.tga"};
  filelayer::MountOptions scene;
  scene.loadToMemory = 1;
  // The || skips the scene pack when the art pack is refused, so refusal describes the first
  // failure.
  if (!Mount(registry, gameDirectory + kArtPack, "art", art, refusal) ||
      !Mount(registry, gameDirectory + kScenePack, "scene", scene, refusal)) {
    return false;
  }
  filelayer::fileLayerSettings.packRegistry = &registry;
  if (damagePreload) {
    for (std::uint32_t i = 0; i < registry.mountedPacks.count; ++i) {
      filelayer::MountedPack* pack = registry.mountedPacks.At(i);
      // Packs without preloaded bytes are passed over, since there is nothing to change in them.
      if (pack == nullptr || pack->preloadSlots.empty() || pack->preloadSlots[0].dataSize == 0) continue;
      // Flips one bit of the middle byte: with 100 bytes that is index 50, with 1 byte index 0.
      pack->preloadSlots[0].data[pack->preloadSlots[0].dataSize / 2] ^= 0x40;
      GameLog("damaged one byte of the first preloaded entry of '%s'", pack->mountPath.c_str());
      break;
    }
  }
  return true;
}

}  // namespace samplegame
