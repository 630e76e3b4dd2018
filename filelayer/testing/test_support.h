// Helpers shared by the File layer's tests and benchmarks: packs built with
// the pack writer, mounted each way a host can, and a guard that puts the
// process-wide settings back. Folders and bytes come from testsupport/.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "filelayer/file_settings.h"
#include "filelayer/pack_registry.h"
#include "packtools/pack_writer.h"
#include "testsupport/test_files.h"

namespace filelayer::test {

// Builds a pack from items with the pack writer; an empty result means the
// writer refused the items.
std::vector<uint8_t> BuildTestPack(const std::vector<packformat::PackItem>& items, bool compress);

// How a test pack is mounted: read from disk on demand, loaded whole into
// memory from its file, or handed over as bytes.
enum class MountKind { kDiskFile, kLoadedFile, kImage };
const char* MountKindName(MountKind kind);
inline void PrintTo(MountKind kind, std::ostream* out) { *out << MountKindName(kind); }

// Mounts pack at mountPath the given way; the file kinds write it to
// "sample.pak" in directory first. Returns the mount's result.
int32_t MountTestPack(PackRegistry& registry, const testsupport::TempDirectory& directory, MountKind kind,
                      const std::vector<uint8_t>& pack, std::string_view mountPath,
                      const std::vector<std::string>& preloadNames = {});

// Puts fileLayerSettings back to all-off on construction and destruction.
class SettingsGuard {
 public:
  SettingsGuard() { fileLayerSettings = {}; }
  ~SettingsGuard() { fileLayerSettings = {}; }
  SettingsGuard(const SettingsGuard&) = delete;
  SettingsGuard& operator=(const SettingsGuard&) = delete;
};

}  // namespace filelayer::test
