// The host's side of the pack registry: mounting packs, the current directory
// and unmounting. The engine itself never mounts; a host that reads packs
// does it here before it opens files, and sets fileLayerSettings.packRegistry.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <duskrun/filelayer/pack_registry.h>

namespace filelayer {

// Why the last mount refused its pack, kept in PackRegistry::mountError. A
// refused pack is not mounted and nothing of it stays allocated.
enum MountError : int32_t {
  kMountOk = 0,
  kMountCannotOpen,            // the pack file did not open (or is 4 GiB or more)
  kMountHeaderTooShort,        // shorter than the 16-byte header
  kMountDirectoryTooShort,     // shorter than the directory the header announces
  kMountDirectoryCrcMismatch,  // directoryCrc does not match the directory bytes
  kMountNoRootDirectory,       // no entries, or entry 0 is not a directory
  kMountChildRangeOutside,     // a directory's children pass entryCount
  kMountDataRangeOutside,      // a file's bytes pass the end of the pack
  kMountPreloadNameMissing,    // a name to preload is not a file of the pack
  kMountTooManyPreloadSlots,   // more than 65535 entries to preload
  kMountCannotRead,            // reading the header, directory or a preloaded entry failed
};

struct MountOptions {
  // 1: read the whole pack file into memory (an in-memory pack); 0: read it
  // from disk on demand.
  int32_t loadToMemory = 0;
  // Names relative to the pack's root whose stored bytes go into the preload table.
  std::vector<std::string> preloadNames;
};

// Mounts the pack file at packPath under mountPath, normalized against the
// current directory ("/" mounts at the empty path that serves names beginning
// with '/'). Later mounts rank after earlier ones. Opens the file through
// CZFile with directDisk, so mount before turning packOnly on. Returns 1, or
// 0 with registry.mountError set.
int32_t MountPackFile(PackRegistry& registry, const char* packPath, std::string_view mountPath,
                      const MountOptions& options = {});

// MountPackFile for a pack file the caller opened (read, binary); the pack
// owns the stream from here on, mounted or not.
int32_t MountPackStream(PackRegistry& registry, std::FILE* stream, std::string_view mountPath,
                        const MountOptions& options = {});

// Mounts a pack that is already in memory; the registry keeps the bytes.
int32_t MountPackImage(PackRegistry& registry, std::vector<uint8_t> image, std::string_view mountPath,
                       const std::vector<std::string>& preloadNames = {});

// Sets the directory put in front of relative names: '/' separators, lower
// case, no trailing '/'. Returns 0 and keeps the old one unless the result is
// empty, begins with '/' or contains ':', so that normalizing stays stable.
int32_t SetCurrentDirectory(PackRegistry& registry, std::string_view directory);

// What UnmountPack did.
enum class UnmountResult : int32_t {
  kUnmounted,       // the pack is gone with its directory, preload data and pack file
  kNotMounted,      // no pack is mounted at that path
  kFilesStillOpen,  // a CZFile still reads an entry straight from the pack; nothing changed
};

// Unmounts the pack mounted last at mountPath (normalized as mounting does).
// Files opened from it earlier that read straight from the pack (stored
// entries opened without loadToMemory) keep it mounted until they are closed;
// files loaded or decompressed into memory are copies and stay readable.
UnmountResult UnmountPack(PackRegistry& registry, std::string_view mountPath);

// Unmounts pack, one of registry's mounted packs, as UnmountPack does
// (kFilesStillOpen while a CZFile reads straight from it); kNotMounted when
// registry does not hold it.
UnmountResult UnmountMountedPack(PackRegistry& registry, MountedPack& pack);

// The pack that the last successful mount added, or nullptr when none is
// mounted: a host keeps it to unmount that very pack later.
MountedPack* LastMountedPack(const PackRegistry& registry);

// Unmounts every pack and frees its directory, preload data and pack file.
// Sub-files of those packs must be closed first.
void UnmountAll(PackRegistry& registry);

}  // namespace filelayer
