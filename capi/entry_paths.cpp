#include "capi/entry_paths.h"

#include <string_view>

#include "packformat/pack_format.h"

namespace duskrun {
namespace {

void FillParents(MountObject& mount) {
  const std::vector<packformat::PackEntry>& entries = mount.pack->entries;
  mount.parents.assign(entries.size(), 0);
  for (uint32_t folder = 0; folder < entries.size(); ++folder) {
    const packformat::PackEntry& entry = entries[folder];
    if (!packformat::IsDirectory(entry)) continue;
    // Mounting checked that every folder's children lie inside the directory.
    for (uint32_t child = entry.firstChild; child - entry.firstChild < entry.childCount; ++child) {
      if (child != 0 && child < entries.size()) mount.parents[child] = folder;
    }
  }
}

// True when name is a plain path: no empty, "." or ".." piece, no ':' or ';'
// (lookups would resolve those into some other entry's path).
bool IsPlainPath(std::string_view name) {
  if (name.empty() || name.find_first_of(":;") != std::string_view::npos) return false;
  for (size_t start = 0; start <= name.size();) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view piece = name.substr(start, end - start);
    if (piece.empty() || piece == "." || piece == "..") return false;
    start = end + 1;
  }
  return true;
}

// Gives every entry on the way to path (relative to the pack's root) its path.
void NameTheWay(MountObject& mount, std::string_view path) {
  if (!IsPlainPath(path)) return;
  for (size_t end = path.find('/');; end = path.find('/', end + 1)) {
    const std::string_view prefix = path.substr(0, end);
    const packformat::PackEntry* entry = mount.pack->Lookup(prefix, false);
    if (entry == nullptr) return;
    std::string& known = mount.paths[static_cast<size_t>(entry - mount.pack->entries.data())];
    if (known.empty()) known = prefix;
    if (end == std::string_view::npos) return;
  }
}

}  // namespace

void RefreshEntryPaths(MountObject& mount) {
  if (mount.parents.size() != mount.pack->entries.size()) FillParents(mount);
  if (mount.pathsVersion == mount.owner->knownNamesVersion) return;
  mount.paths.assign(mount.pack->entries.size(), std::string());
  const std::string& mountPath = mount.pack->mountPath;
  for (const std::string& name : mount.owner->knownNames) {
    std::string path(name);
    for (char& c : path) c = c == '\\' ? '/' : c;
    NameTheWay(mount, path);
    // A name given with the mount's path in front of it names the same entry.
    std::string lowered(path);
    filelayer::ConvertSeparatorsAndCase(lowered);
    if (!mountPath.empty() && filelayer::MountPathCovers(mountPath, lowered) &&
        path.size() > mountPath.size()) {
      NameTheWay(mount, std::string_view(path).substr(mountPath.size() + 1));
    }
  }
  mount.paths[0].clear();
  mount.pathsVersion = mount.owner->knownNamesVersion;
}

}  // namespace duskrun
