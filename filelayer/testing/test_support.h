// Helpers shared by the File layer's tests, benchmarks and fuzzer seeds:
// temporary directories, file bytes, sample contents, packs built with the
// pack writer, and a guard that puts the process-wide settings back.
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

namespace filelayer::test {

// A fresh directory under the system's temporary directory, removed with
// everything in it on destruction.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  // The path of name inside the directory, in the form the C runtime opens.
  std::string Path(std::string_view name) const;

 private:
  std::filesystem::path root_;
};

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFileBytes(const std::string& path);

// size bytes of text-like contents that LZO1X compresses, different per seed.
std::vector<uint8_t> TextLikeBytes(size_t size, uint32_t seed);

// size bytes that LZO1X cannot shrink, different per seed.
std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed);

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
int32_t MountTestPack(PackRegistry& registry, const TempDirectory& directory, MountKind kind,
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
