// What a host asks about names before or instead of opening them: whether a
// name is a file or a folder, its size and where it lies, and the children of
// a folder of the mounted packs. Names are looked up as CZFile::Open does:
// the packs of fileLayerSettings.packRegistry first, then the disk unless
// packOnly is on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <duskrun/filelayer/pack_registry.h>

namespace filelayer {

enum class EntryKind : int32_t {
  kMissing = 0,
  kFile = 1,
  kFolder = 2,
};

struct EntryStat {
  EntryKind kind = EntryKind::kMissing;
  uint32_t size = 0;                  // bytes a reader gets (files)
  uint32_t storedSize = 0;            // bytes in the pack; on disk the size
  int32_t compressed = 0;             // non-zero for an LZO1X entry
  const MountedPack* pack = nullptr;  // the pack that serves the name; null for the disk
};

// Fills stat for name and returns 1, or 0 (kind kMissing) when no mounted
// pack and (unless packOnly) no disk file or folder has it. A folder of a pack
// that the disk also holds as a file is the file, as Open sees it.
int32_t Stat(const char* name, EntryStat& stat);

struct FolderChild {
  uint32_t nameCrc = 0;  // NameCrc of the child's name
  EntryKind kind = EntryKind::kFile;
  uint32_t size = 0;  // files: bytes a reader gets
  uint32_t storedSize = 0;
  int32_t compressed = 0;
  std::string name;  // the child's name when knownNames holds it, else empty
};

// The children of the folder `name` in the mounted packs, in directory order;
// packs mounted later add only children the earlier ones lack. knownNames are
// names (with or without folders, Windows-1252) of which each last component
// names the children whose nameCrc it matches. Returns 1, or 0 with children
// empty when no mounted pack has the folder.
int32_t ListFolder(const char* name, std::vector<FolderChild>& children,
                   const std::vector<std::string>* knownNames = nullptr);

}  // namespace filelayer
