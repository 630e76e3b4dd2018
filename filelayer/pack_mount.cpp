/*
 * Builds a MountedPack from a disk file, an open stream or bytes in memory and hands it to the
 * registry's list. The three mount functions differ in how packFile gets its bytes; each then goes
 * through FinishMount, which loads the directory, builds the name index, fills the preload table
 * and appends the pack last. Until then a unique_ptr owns the pack, so a refusal at any stage
 * frees it. Unmounting finds a pack by its normalized path and deletes it from the same list.
 */
#include "filelayer/pack_mount.h"

#include <algorithm>
#include <memory>

#include "packformat/pack_reader.h"
#include "packformat/pack_tree.h"

namespace filelayer {
namespace {

using packformat::PackEntry;

// The largest piece handed to CZFile::Read, whose length is an i32.
constexpr uint32_t kLargestRead = 1u << 30;

// Fills destination with exactly length bytes or returns false, when part of it may already be
// written. A length of 2.5 GiB takes three reads, of 1, 1 and 0.5 GiB; a length of 0 only seeks.
bool ReadAt(CZFile& file, uint32_t offset, uint8_t* destination, uint64_t length) {
  if (!file.Seek(offset)) return false;
  for (uint64_t done = 0; done < length;) {
    const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(kLargestRead, length - done));
    if (!file.Read(destination + done, static_cast<int32_t>(piece))) return false;
    done += piece;
  }
  return true;
}

// The mount error of the first problem the reader found. The reader finds
// only header and directory problems, in the order the mount reports them.
MountError ProblemError(packformat::PackProblemCode code) {
  using packformat::PackProblemCode;
  switch (code) {
    case PackProblemCode::kHeaderTooShort:
      return kMountHeaderTooShort;
    case PackProblemCode::kDirectoryTooShort:
      return kMountDirectoryTooShort;
    case PackProblemCode::kNoRootDirectory:
      return kMountNoRootDirectory;
    case PackProblemCode::kDirectoryCrcMismatch:
      return kMountDirectoryCrcMismatch;
    case PackProblemCode::kChildRangeOutside:
      return kMountChildRangeOutside;
    default:
      return kMountDataRangeOutside;
  }
}

// Reads and checks the header and directory into pack.entries.
MountError LoadDirectory(MountedPack& pack) {
  CZFile& file = pack.packFile;
  packformat::PackDirectory directory;
  // A pack file is shorter than 4 GiB, so the reader's 64-bit offsets fit the u32 that ReadAt
  // takes.
  const auto readAt = [&](uint64_t offset, uint8_t* bytes, size_t length) {
    return ReadAt(file, static_cast<uint32_t>(offset), bytes, length);
  };
  if (!packformat::ReadPackDirectory(file.size, readAt, directory)) return kMountCannotRead;
  if (!directory.problems.empty()) return ProblemError(directory.problems.front().code);
  pack.entries = std::move(directory.entries);
  // Only the preload table may mark an entry as preloaded.
  for (PackEntry& entry : pack.entries) entry.flags &= static_cast<uint8_t>(~packformat::kFlagPreloaded);
  return kMountOk;
}

// Slots hold pointers to the entries and to the loaded bytes. pack.entries must therefore not grow
// or move its elements afterwards, while preloadData may grow, as moving an inner vector keeps its
// buffer. A failure midway leaves a half-filled table, which goes with the pack in FinishMount.
MountError FillPreloadTable(MountedPack& pack, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::string path = name;
    // Names count from the pack's root, so neither the current directory nor the mount path is put
    // in front.
    ConvertSeparatorsAndCase(path);
    const uint32_t index = packformat::FindEntry(pack.entries, path, &pack.index);
    if (index == packformat::kNoEntry || packformat::IsDirectory(pack.entries[index])) {
      return kMountPreloadNameMissing;
    }
    PackEntry& entry = pack.entries[index];
    if (entry.flags & packformat::kFlagPreloaded) continue;
    // Keeps kDroppedPreloadSlot from being given out as a real slot number, since DropPreloadSlot
    // uses it as its mark.
    if (pack.preloadSlots.size() >= kDroppedPreloadSlot) return kMountTooManyPreloadSlots;
    const uint32_t length = packformat::BytesReadFrom(entry);
    // At least one byte, so that an empty entry's slot still has data.
    std::vector<uint8_t> bytes(std::max<uint32_t>(length, 1));
    if (!ReadAt(pack.packFile, entry.dataOffset, bytes.data(), length)) return kMountCannotRead;
    pack.preloadData.push_back(std::move(bytes));
    entry.flags |= packformat::kFlagPreloaded;
    entry.preloadSlot = static_cast<uint16_t>(pack.preloadSlots.size());
    pack.preloadSlots.push_back(PreloadSlot{&entry, pack.preloadData.back().data(), length, 0});
  }
  return kMountOk;
}

// Normalize keeps a trailing '/', and MountPathCovers expects the '/' right after the mount path,
// so the path is stored without one: "Textures\" becomes "textures".
std::string NormalizedMountPath(const PackRegistry& registry, std::string_view mountPath) {
  std::string path(mountPath);
  registry.Normalize(path);
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

int32_t FinishMount(PackRegistry& registry, std::unique_ptr<MountedPack> pack, std::string_view mountPath,
                    const std::vector<std::string>& preloadNames) {
  MountError error = LoadDirectory(*pack);
  // Lookups in large directories go through the index; the directory's names
  // and ranges never change while the pack is mounted.
  if (error == kMountOk) pack->index.Build(pack->entries);
  if (error == kMountOk) error = FillPreloadTable(*pack, preloadNames);
  if (error != kMountOk) {
    registry.mountError = error;
    return 0;
  }
  pack->mountPath = NormalizedMountPath(registry, mountPath);
  // From here the list owns the pack. Nothing after this line can fail, so the list does not
  // receive a half-built pack.
  registry.mountedPacks.Append(pack.release());
  return 1;
}

// The rest of a mount once the pack file's open has given `opened`.
int32_t FinishOpenedMount(PackRegistry& registry, std::unique_ptr<MountedPack> pack, int32_t opened,
                          std::string_view mountPath, const MountOptions& options) {
  if (!opened) {
    registry.mountError = kMountCannotOpen;
    return 0;
  }
  return FinishMount(registry, std::move(pack), mountPath, options.preloadNames);
}

}  // namespace

int32_t MountPackFile(PackRegistry& registry, const char* packPath, std::string_view mountPath,
                      const MountOptions& options) {
  registry.mountError = kMountOk;
  auto pack = std::make_unique<MountedPack>(registry);
  const int32_t opened = pack->packFile.Open(packPath, kModeRead, options.loadToMemory, /*directDisk=*/1);
  return FinishOpenedMount(registry, std::move(pack), opened, mountPath, options);
}

int32_t MountPackStream(PackRegistry& registry, std::FILE* stream, std::string_view mountPath,
                        const MountOptions& options) {
  registry.mountError = kMountOk;
  auto pack = std::make_unique<MountedPack>(registry);
  const int32_t opened = pack->packFile.OpenStream(stream, options.loadToMemory);
  return FinishOpenedMount(registry, std::move(pack), opened, mountPath, options);
}

int32_t MountPackImage(PackRegistry& registry, std::vector<uint8_t> image, std::string_view mountPath,
                       const std::vector<std::string>& preloadNames) {
  registry.mountError = kMountOk;
  // OpenImage is given a u32 size, so an image of 4 GiB or more is turned away before the cast
  // could cut it down.
  if (image.size() > UINT32_MAX) {
    registry.mountError = kMountCannotOpen;
    return 0;
  }
  if (image.size() < packformat::kHeaderSize) {
    registry.mountError = kMountHeaderTooShort;
    return 0;
  }
  auto pack = std::make_unique<MountedPack>(registry);
  // The bytes move into the pack before OpenImage gets their address, so the pointer is to memory
  // that the pack itself owns.
  pack->image = std::move(image);
  pack->packFile.OpenImage(pack->image.data(), static_cast<uint32_t>(pack->image.size()));
  return FinishMount(registry, std::move(pack), mountPath, preloadNames);
}

int32_t SetCurrentDirectory(PackRegistry& registry, std::string_view directory) {
  std::string normalized(directory);
  ConvertSeparatorsAndCase(normalized);
  while (!normalized.empty() && normalized.back() == '/') normalized.pop_back();
  // A relative directory would be put in front again by each pass of Normalize: with "data", "x"
  // would become "data/x" and then "data/data/x". "/" is stripped to the empty string and
  // accepted.
  if (!normalized.empty() && normalized.front() != '/' && normalized.find(':') == std::string::npos) return 0;
  registry.currentDirectory = std::move(normalized);
  return 1;
}

UnmountResult UnmountPack(PackRegistry& registry, std::string_view mountPath) {
  const std::string path = NormalizedMountPath(registry, mountPath);
  // New packs are appended, so the last match in the walk is the newest one at this path, even
  // though lookups ask the oldest first.
  MountedPack* latest = nullptr;
  for (auto* node = registry.mountedPacks.head; node != nullptr; node = node->next) {
    if (node->item->mountPath == path) latest = node->item;
  }
  if (latest == nullptr) return UnmountResult::kNotMounted;
  return UnmountMountedPack(registry, *latest);
}

UnmountResult UnmountMountedPack(PackRegistry& registry, MountedPack& pack) {
  if (pack.openSubFiles != 0) return UnmountResult::kFilesStillOpen;
  return registry.mountedPacks.Delete(&pack) ? UnmountResult::kUnmounted : UnmountResult::kNotMounted;
}

MountedPack* LastMountedPack(const PackRegistry& registry) {
  return registry.mountedPacks.tail == nullptr ? nullptr : registry.mountedPacks.tail->item;
}

void UnmountAll(PackRegistry& registry) { registry.mountedPacks.DeleteAll(); }

}  // namespace filelayer
