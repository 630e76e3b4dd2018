// libFuzzer target: mounts an arbitrary byte string as a pack and opens and
// reads arbitrary names from it.
//
// Input: one option byte, a u16 (little-endian) length of the names block,
// the names block ('\n'-separated names relative to the pack's root), then the
// pack bytes. Option bits:
//   0x01 repair directoryCrc, so that damaged directories get past the CRC
//   0x02 preload the listed names
//   0x04 open with loadToMemory
//   0x08 open into a caller's buffer of the entry's unpacked size
//   0x10 damage every preload slot after mounting
//   0x20 mount from a file on disk instead of from memory
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "filelayer/cz_file.h"
#include "filelayer/file_settings.h"
#include "filelayer/pack_mount.h"
#include "filelayer/pack_registry.h"
#include "packformat/checksums.h"
#include "packformat/pack_format.h"

namespace {

using namespace filelayer;

// Larger unpacked sizes are cut to this after mounting.
constexpr uint32_t kLargestImage = 1u << 20;
constexpr size_t kMostNames = 16;

std::vector<std::string> SplitNames(const uint8_t* bytes, size_t length) {
  std::vector<std::string> names;
  std::string current;
  for (size_t i = 0; i < length && names.size() < kMostNames; ++i) {
    if (bytes[i] == '\n') {
      names.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(bytes[i]));
    }
  }
  if (names.size() < kMostNames) names.push_back(current);
  return names;
}

void RepairDirectoryCrc(std::vector<uint8_t>& image) {
  if (image.size() < packformat::kHeaderSize) return;
  const uint32_t count = packformat::LoadLittleEndian32(image.data() + 8);
  const uint64_t end = packformat::DirectoryEnd(count);
  if (end > image.size()) return;
  const uint32_t crc =
      packformat::Crc32(image.data() + packformat::kHeaderSize, end - packformat::kHeaderSize);
  packformat::StoreLittleEndian32(crc, image.data() + 12);
}

const std::string& DiskPackPath() {
  static const std::string path = [] {
    std::random_device random;
    return (std::filesystem::temp_directory_path() / ("fuzz_mount_" + std::to_string(random()) + ".pak"))
        .string();
  }();
  return path;
}

void RemoveDiskPack() {
  std::error_code ignored;
  std::filesystem::remove(DiskPackPath(), ignored);
}

int32_t Mount(PackRegistry& registry, std::vector<uint8_t> image, bool fromDisk,
              const std::vector<std::string>& preloadNames) {
  if (!fromDisk) return MountPackImage(registry, std::move(image), "/", preloadNames);
  // The path first, so that it outlives the clean-up registered after it.
  const std::string& path = DiskPackPath();
  static const bool cleanupRegistered = std::atexit(RemoveDiskPack) == 0;
  (void)cleanupRegistered;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(image.data(), 1, image.size(), file);
  std::fclose(file);
  MountOptions options;
  options.preloadNames = preloadNames;
  return MountPackFile(registry, path.c_str(), "/", options);
}

void ReadEverything(CZFile& file) {
  uint8_t chunk[4096];
  while (file.Read(chunk, sizeof chunk)) {
  }
  // Positions past the end and near the top of the u32 range.
  for (uint32_t position : {file.size, file.size - 1, 0xFFFFFFFFu}) {
    file.Seek(position);
    file.Read(chunk, 7);
  }
}

void OpenName(MountedPack& pack, const std::string& name, uint8_t options) {
  const std::string path = "/" + name;
  FileExists(path.c_str());
  const packformat::PackEntry* entry = pack.Lookup(path, true);
  // A directory's unpackedSize means nothing; only a file's sizes the buffer.
  const bool file = entry && !packformat::IsDirectory(*entry);
  std::vector<uint8_t> buffer(file ? entry->unpackedSize : 64);
  uint32_t capacity = static_cast<uint32_t>(buffer.size());
  const bool withBuffer = options & 0x08;
  CZFile opened;
  if (opened.Open(path.c_str(), kModeRead, (options & 0x04) ? 1 : 0, 0, withBuffer ? buffer.data() : nullptr,
                  withBuffer ? &capacity : nullptr)) {
    ReadEverything(opened);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Dropped preload slots print a line each; libFuzzer reports on stderr.
  static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
  (void)quiet;
  if (size < 3) return 0;
  const uint8_t options = data[0];
  const size_t namesLength = std::min<size_t>(data[1] | (data[2] << 8), size - 3);
  const std::vector<std::string> names = SplitNames(data + 3, namesLength);
  std::vector<uint8_t> image(data + 3 + namesLength, data + size);
  if (options & 0x01) RepairDirectoryCrc(image);

  PackRegistry registry;
  fileLayerSettings.packRegistry = &registry;
  const std::vector<std::string> preloadNames = (options & 0x02) ? names : std::vector<std::string>{};
  if (Mount(registry, std::move(image), options & 0x20, preloadNames)) {
    MountedPack& pack = *registry.mountedPacks.At(0);
    // A damaged size may ask for gigabytes, which the File layer allocates as
    // told; the size of an allocation is not what this target checks.
    for (packformat::PackEntry& entry : pack.entries) {
      if (!packformat::IsDirectory(entry) && entry.unpackedSize > kLargestImage)
        entry.unpackedSize = kLargestImage;
    }
    if (options & 0x10) {
      for (PreloadSlot& slot : pack.preloadSlots) slot.data[0] ^= 0x5A;
    }
    for (const std::string& name : names) OpenName(pack, name, options);
  }
  fileLayerSettings = {};
  return 0;
}
