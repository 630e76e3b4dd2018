/*
 * Builds packs for tests and mounts them by whichever route a MountKind names, so one test body
 * can run against a pack on disk, a pack loaded from its file and a pack given as bytes.
 */
#include "filelayer/testing/test_support.h"

#include "filelayer/pack_mount.h"

namespace filelayer::test {

std::vector<uint8_t> BuildTestPack(const std::vector<packformat::PackItem>& items, bool compress) {
  packformat::PackBuildOptions options;
  options.compress = compress;
  std::vector<uint8_t> pack;
  std::string error;
  if (!packformat::BuildPack(items, options, pack, error)) return {};
  return pack;
}

const char* MountKindName(MountKind kind) {
  switch (kind) {
    case MountKind::kDiskFile:
      return "DiskFile";
    case MountKind::kLoadedFile:
      return "LoadedFile";
    case MountKind::kImage:
      return "Image";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

int32_t MountTestPack(PackRegistry& registry, const testsupport::TempDirectory& directory, MountKind kind,
                      const std::vector<uint8_t>& pack, std::string_view mountPath,
                      const std::vector<std::string>& preloadNames) {
  // An image mount returns before directory is used, so nothing is written to disk.
  if (kind == MountKind::kImage) return MountPackImage(registry, pack, mountPath, preloadNames);
  const std::string path = directory.Path("sample.pak");
  testsupport::WriteBytes(path, pack);
  MountOptions options;
  // Both file kinds share the path and the call; this option alone separates them.
  options.loadToMemory = kind == MountKind::kLoadedFile;
  options.preloadNames = preloadNames;
  return MountPackFile(registry, path.c_str(), mountPath, options);
}

}  // namespace filelayer::test
