// The process-wide registry of mounted packs: name normalization, which packs
// cover a name, and lookup of entries in a pack's in-memory directory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <duskrun/base/owned_list.h>
#include <duskrun/filelayer/cz_file.h>
#include <duskrun/packformat/pack_format.h>
#include <duskrun/packformat/pack_index.h>

namespace filelayer {

class PackRegistry;

// preloadSlot of an entry whose slot was dropped.
inline constexpr uint16_t kDroppedPreloadSlot = 0xFFFF;

// One entry of a pack's preload table.
struct PreloadSlot {
  packformat::PackEntry* entry;  // entry whose stored bytes the slot holds; null once dropped
  uint8_t* data;                 // the entry's stored bytes, exactly as they lie in the pack
  uint32_t dataSize;             // bytes at data
  uint32_t reserved;             // unused
};

// A pack mounted at mountPath. Mounting (pack_mount.h) fills it; the registry
// owns it until it is unmounted.
class MountedPack {
 public:
  explicit MountedPack(const PackRegistry& owner) : registry(owner) {}
  // Sub-files still reading from the pack are detached (CZFile::DetachFromPack).
  ~MountedPack();
  MountedPack(const MountedPack&) = delete;
  MountedPack& operator=(const MountedPack&) = delete;

  // The entry for name in this pack, or null. With stripMountPath the
  // normalized name must lie under mountPath, which is removed before the
  // walk. Null at once when packFile is not open.
  packformat::PackEntry* Lookup(std::string_view name, bool stripMountPath);
  // Lookup for a name already in the form Lookup compares (PackRegistry::SearchName),
  // so that a search through many packs normalizes its name once.
  packformat::PackEntry* LookupNormalized(std::string_view normalized, bool stripMountPath);

  // The slot's stored bytes when entry is preloaded and its slot still names
  // it and holds all the bytes a reader takes; otherwise null.
  uint8_t* PreloadedData(const packformat::PackEntry* entry) const;

  // Drops the slot that holds entry (its data stays) and clears the entry's
  // preloaded flag. Returns whether a slot was found.
  bool DropPreloadSlot(packformat::PackEntry* entry);

  // Index of entry when it lies in `entries` at index 1 or higher, else 0.
  uint32_t IndexOfEntry(const packformat::PackEntry* entry) const;

  // A CZFile starts or stops reading an entry straight from this pack.
  void AttachSubFile(CZFile* file);
  void DetachSubFile(CZFile* file);

  const PackRegistry& registry;
  std::string mountPath;                       // normalized; no trailing '/'
  CZFile packFile;                             // read mode: a disk file or an image of the whole pack
  std::vector<packformat::PackEntry> entries;  // the directory, entry 0 the root
  packformat::PackIndex index;            // name CRCs of the large directories of entries, built at mount
  std::vector<PreloadSlot> preloadSlots;  // the preload table
  std::vector<std::vector<uint8_t>> preloadData;  // storage behind the slots' data
  std::vector<uint8_t> image;                     // storage of a pack mounted from bytes
  uint32_t openSubFiles = 0;                      // CZFile objects reading an entry straight from this pack
  std::vector<CZFile*> subFiles;                  // those objects, detached when the pack goes
};

class PackRegistry {
 public:
  PackRegistry() = default;
  // Unmounts every pack (detaching the files that still read from them) and,
  // when it is the File layer's registry, clears fileLayerSettings.packRegistry.
  ~PackRegistry();
  PackRegistry(const PackRegistry&) = delete;
  PackRegistry& operator=(const PackRegistry&) = delete;

  // Rewrites name in place into normalized form: '/' separators, A-Z lowered,
  // relative names put under currentDirectory, "." and ".." resolved and any
  // ";version" suffix cut. Names that begin with '/' are only converted.
  void Normalize(std::string& name) const;

  // Appends every mounted pack whose mountPath covers name, in registry order.
  // Returns whether it found any.
  bool CollectPacks(std::string_view name, std::vector<MountedPack*>& list);
  // CollectPacks for a name already in the form it compares (SearchName).
  bool CollectPacksOfNormalized(std::string_view normalized, std::vector<MountedPack*>& list);

  // The name that CZFile::Open's search compares for the name a caller gives:
  // normalized, and normalized once more as CollectPacks and Lookup normalize
  // what they are given. The second pass changes only a name that a ".." with
  // nothing left to climb out of cut short.
  std::string SearchName(std::string_view name) const;

  // The entry CZFile::Open finds for name: Lookup (stripping the mount path)
  // in each covering pack in order, the first hit, a directory too; with its
  // pack in *owner. Null when no pack has it.
  packformat::PackEntry* FindFirstEntry(std::string_view name, MountedPack** owner);

  // Whether some covering pack has an entry (a directory counts) for name.
  bool Exists(std::string_view name);

  // The first mounted pack whose directory holds entry at index 1 or higher.
  MountedPack* FindPackOfEntry(const packformat::PackEntry* entry);

  std::string currentDirectory;  // normalized: empty, beginning with '/', or containing ':'
  engine::OwnedList<MountedPack, engine::ListOwnership::kPlainRecords> mountedPacks;  // earlier packs first
  int32_t mountError = 0;  // MountError of the last mount (pack_mount.h)
  // Non-zero: opening a stored entry, or a compressed one of a pack held in
  // memory, first checks its bytes against dataSum (kErrorDataSumMismatch).
  // Off by default; compressed entries read from the pack file are always checked.
  int32_t checkDataSum = 0;
};

// Steps 1 and 2 of normalization: '\' becomes '/' and A-Z become a-z.
void ConvertSeparatorsAndCase(std::string& name);

// Whether a pack at mountPath serves the normalized name n.
bool MountPathCovers(std::string_view mountPath, std::string_view name);

}  // namespace filelayer
