/*
 * Answers what a name refers to and what a folder holds, using the registry in fileLayerSettings
 * and opening no CZFile. Stat asks the packs and then, unless packOnly is set, the disk;
 * ListFolder looks at packs alone. Children are identified by name CRC, so ListFolder fills in a
 * name just when the caller supplies one whose last component has that CRC.
 */
#include "filelayer/pack_browse.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "filelayer/file_settings.h"
#include "packformat/checksums.h"
#include "packformat/pack_format.h"

namespace filelayer {
namespace {

using packformat::PackEntry;

// Something that is neither a folder nor a regular file, such as a device, counts as not found.
// The error_code overloads report a failed lookup without throwing a filesystem error.
bool StatOnDisk(const char* name, EntryStat& stat) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(name, error);
  if (error) return false;
  if (std::filesystem::is_directory(status)) {
    stat.kind = EntryKind::kFolder;
    return true;
  }
  if (!std::filesystem::is_regular_file(status)) return false;
  const uintmax_t length = std::filesystem::file_size(name, error);
  if (error) return false;
  stat.kind = EntryKind::kFile;
  // Sizes are 32-bit here, so a 5 GiB file is reported as 4,294,967,295 bytes.
  stat.size = length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length);
  stat.storedSize = stat.size;
  return true;
}

// The last component of a name, as a child's nameCrc is taken.
std::string_view LastComponent(std::string_view name) {
  const size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

}  // namespace

int32_t Stat(const char* name, EntryStat& stat) {
  stat = {};
  if (!name || name[0] == '\0') return 0;
  const FileLayerSettings& settings = fileLayerSettings;
  const PackEntry* entry = nullptr;
  MountedPack* owner = nullptr;
  if (settings.packRegistry) entry = settings.packRegistry->FindFirstEntry(name, &owner);
  if (entry && !packformat::IsDirectory(*entry)) {
    stat.kind = EntryKind::kFile;
    stat.size = entry->unpackedSize;
    stat.storedSize = entry->storedSize;
    stat.compressed = packformat::IsCompressed(*entry) ? 1 : 0;
    stat.pack = owner;
    return 1;
  }
  // Open tries the disk after a folder of a pack; so does Stat.
  if (!settings.packOnly && StatOnDisk(name, stat)) return 1;
  // Reached with a pack folder when packOnly is set or the disk lookup failed; a disk file at that
  // path would have been reported instead.
  if (entry) {
    stat = {};
    stat.kind = EntryKind::kFolder;
    stat.pack = owner;
    return 1;
  }
  stat = {};
  return 0;
}

int32_t ListFolder(const char* name, std::vector<FolderChild>& children,
                   const std::vector<std::string>* knownNames) {
  children.clear();
  PackRegistry* registry = fileLayerSettings.packRegistry;
  if (!name || !registry) return 0;
  std::unordered_map<uint32_t, std::string_view> namesByCrc;
  if (knownNames) {
    for (const std::string& known : *knownNames) {
      const std::string_view component = LastComponent(known);
      // emplace keeps the earlier name when two share a CRC. The views point into knownNames,
      // which must stay unchanged during the call.
      if (!component.empty()) namesByCrc.emplace(packformat::NameCrc(component), component);
    }
  }
  const std::string normalized = registry->SearchName(name);
  std::vector<MountedPack*> packs;
  registry->CollectPacksOfNormalized(normalized, packs);
  std::unordered_set<uint32_t> listed;
  // Kept apart from children so that an empty folder returns 1 with an empty list.
  bool found = false;
  for (MountedPack* pack : packs) {
    const PackEntry* folder = pack->LookupNormalized(normalized, true);
    if (!folder || !packformat::IsDirectory(*folder)) continue;
    found = true;
    // Mounting checked that every child range lies inside the directory.
    const uint64_t end = uint64_t{folder->firstChild} + folder->childCount;
    // With firstChild 4 and childCount 3 this visits entries 4, 5 and 6.
    for (uint64_t index = folder->firstChild; index < end && index < pack->entries.size(); ++index) {
      const PackEntry& entry = pack->entries[index];
      // A CRC already listed is skipped, so the earliest pack in packs supplies the entry.
      if (!listed.insert(entry.nameCrc).second) continue;
      FolderChild child;
      child.nameCrc = entry.nameCrc;
      if (packformat::IsDirectory(entry)) {
        child.kind = EntryKind::kFolder;
      } else {
        child.size = entry.unpackedSize;
        child.storedSize = entry.storedSize;
        child.compressed = packformat::IsCompressed(entry) ? 1 : 0;
      }
      if (const auto known = namesByCrc.find(entry.nameCrc); known != namesByCrc.end()) {
        child.name = known->second;
      }
      children.push_back(std::move(child));
    }
  }
  return found ? 1 : 0;
}

}  // namespace filelayer
