/*
 * Turns a name into a directory entry of a mounted pack. The name is normalized, the packs whose
 * mount path covers it are collected in mount order, and the first whose directory holds the rest
 * of the name wins. Walks with Rewind and Next share the list's own cursor, so starting one inside
 * another would disturb it. The rest tracks preloaded entries and the CZFiles attached to a pack.
 */
#include "filelayer/pack_registry.h"

#include "filelayer/file_settings.h"
#include "packformat/checksums.h"
#include "packformat/pack_tree.h"

namespace filelayer {

using packformat::PackEntry;

void ConvertSeparatorsAndCase(std::string& name) {
  for (char& c : name) c = c == '\\' ? '/' : packformat::LowerAsciiLetter(c);
}

// "data" covers "data" and "data/x" but not "database/x". The empty mount path covers the empty
// name and names that begin with '/'.
bool MountPathCovers(std::string_view mountPath, std::string_view name) {
  if (!name.starts_with(mountPath)) return false;
  return name.size() == mountPath.size() || name[mountPath.size()] == '/';
}

// A name that begins with '/' is only converted: its ".." and ';' stay. Otherwise, with current
// directory "/data", "Maps/../Sky.tga;1" grows to "/data/maps", falls back to "/data" and ends as
// "/data/sky.tga"; the text from ';' on is dropped.
void PackRegistry::Normalize(std::string& name) const {
  ConvertSeparatorsAndCase(name);
  if (!name.empty() && name[0] == '/') return;

  std::string result = name.find(':') == std::string::npos ? currentDirectory : std::string();
  std::string_view rest(name);
  rest = rest.substr(0, rest.find(';'));
  for (size_t start = 0; start < rest.size();) {
    const size_t slash = rest.find('/', start);
    const size_t end = slash == std::string_view::npos ? rest.size() : slash;
    const std::string_view piece = rest.substr(start, end - start);
    const size_t next = slash == std::string_view::npos ? rest.size() : slash + 1;
    if (piece == "..") {
      const size_t lastSlash = result.rfind('/');
      if (lastSlash == std::string::npos) {
        // Nothing left to climb out of: keep only what follows the "..".
        name = std::string(rest.substr(next));
        // The rest is returned unprocessed: with no current directory "a/../../b" gives "../b",
        // and a second pass gives "b".
        return;
      }
      result.erase(lastSlash);
    } else if (piece != ".") {
      if (!result.empty()) result += '/';
      result += piece;
    }
    // A trailing '/' leaves one more, empty, piece.
    if (slash != std::string_view::npos && next == rest.size() && !result.empty()) result += '/';
    start = next;
  }
  name = std::move(result);
}

bool PackRegistry::CollectPacks(std::string_view name, std::vector<MountedPack*>& list) {
  std::string normalized(name);
  Normalize(normalized);
  return CollectPacksOfNormalized(normalized, list);
}

// Appends to list without clearing it; the result tells whether this call found a pack.
bool PackRegistry::CollectPacksOfNormalized(std::string_view normalized, std::vector<MountedPack*>& list) {
  bool found = false;
  mountedPacks.Rewind();
  while (MountedPack* pack = mountedPacks.Next()) {
    if (!MountPathCovers(pack->mountPath, normalized)) continue;
    list.push_back(pack);
    found = true;
  }
  return found;
}

bool PackRegistry::Exists(std::string_view name) {
  std::string normalized(name);
  Normalize(normalized);
  std::vector<MountedPack*> packs;
  if (!CollectPacksOfNormalized(normalized, packs)) return false;
  // Lookup normalizes the normalized name once more.
  Normalize(normalized);
  for (MountedPack* pack : packs) {
    if (pack->LookupNormalized(normalized, true)) return true;
  }
  return false;
}

std::string PackRegistry::SearchName(std::string_view name) const {
  std::string normalized(name);
  Normalize(normalized);
  Normalize(normalized);
  return normalized;
}

// owner is written only when an entry is found. The pack mounted first wins over later ones that
// hold the same name.
PackEntry* PackRegistry::FindFirstEntry(std::string_view name, MountedPack** owner) {
  const std::string normalized = SearchName(name);
  std::vector<MountedPack*> packs;
  CollectPacksOfNormalized(normalized, packs);
  for (MountedPack* pack : packs) {
    if (PackEntry* entry = pack->LookupNormalized(normalized, true)) {
      *owner = pack;
      return entry;
    }
  }
  return nullptr;
}

// IndexOfEntry gives 0 for the root as well as for foreign pointers, so a root entry is not found
// here.
MountedPack* PackRegistry::FindPackOfEntry(const PackEntry* entry) {
  mountedPacks.Rewind();
  while (MountedPack* pack = mountedPacks.Next()) {
    if (pack->IndexOfEntry(entry) != 0) return pack;
  }
  return nullptr;
}

PackEntry* MountedPack::Lookup(std::string_view name, bool stripMountPath) {
  std::string normalized(name);
  registry.Normalize(normalized);
  return LookupNormalized(normalized, stripMountPath);
}

PackEntry* MountedPack::LookupNormalized(std::string_view normalized, bool stripMountPath) {
  if (!packFile.IsOpen()) return nullptr;
  std::string_view path(normalized);
  if (stripMountPath) {
    if (!MountPathCovers(mountPath, path)) return nullptr;
    path.remove_prefix(mountPath.size());
    // Drops the '/' that MountPathCovers has checked: "data/sky.tga" under "data" becomes
    // "sky.tga".
    if (!path.empty()) path.remove_prefix(1);
  }
  const uint32_t found = packformat::FindEntry(entries, path, &index);
  return found == packformat::kNoEntry ? nullptr : &entries[found];
}

// Attached files must not keep pointing to a pack that is gone. Erasing from subFiles inside the
// loop would break its iterators.
MountedPack::~MountedPack() {
  for (CZFile* file : subFiles) file->DetachFromPack();
}

// openSubFiles mirrors the size of subFiles and must change with it, as UnmountMountedPack refuses
// to delete the pack while it is not 0.
void MountedPack::AttachSubFile(CZFile* file) {
  subFiles.push_back(file);
  openSubFiles = static_cast<uint32_t>(subFiles.size());
}

void MountedPack::DetachSubFile(CZFile* file) {
  std::erase(subFiles, file);
  openSubFiles = static_cast<uint32_t>(subFiles.size());
}

PackRegistry::~PackRegistry() {
  // Leaves the setting alone when it points to another registry, which stays in use.
  if (fileLayerSettings.packRegistry == this) fileLayerSettings.packRegistry = nullptr;
  mountedPacks.DeleteAll();
}

// Gives null unless flag, slot number, slot owner and length all agree; the owner check catches an
// entry whose number belongs to another.
uint8_t* MountedPack::PreloadedData(const PackEntry* entry) const {
  if (!(entry->flags & packformat::kFlagPreloaded)) return nullptr;
  if (entry->preloadSlot >= preloadSlots.size()) return nullptr;
  const PreloadSlot& slot = preloadSlots[entry->preloadSlot];
  if (slot.entry != entry || !slot.data) return nullptr;
  if (slot.dataSize < packformat::BytesReadFrom(*entry)) return nullptr;
  return slot.data;
}

// The slot is emptied, not erased, because erasing would shift the numbers that later entries
// hold. The flag is cleared even when no slot is found.
bool MountedPack::DropPreloadSlot(PackEntry* entry) {
  entry->flags &= static_cast<uint8_t>(~packformat::kFlagPreloaded);
  for (PreloadSlot& slot : preloadSlots) {
    if (slot.entry != entry) continue;
    slot.entry = nullptr;
    entry->preloadSlot = kDroppedPreloadSlot;
    return true;
  }
  return false;
}

// A pointer into the middle of an entry fails the remainder test and one past the end fails the
// size test; each gives 0, which is also the root's index.
uint32_t MountedPack::IndexOfEntry(const PackEntry* entry) const {
  // Addresses are compared as integers: entry may point anywhere.
  const uintptr_t base = reinterpret_cast<uintptr_t>(entries.data());
  const uintptr_t at = reinterpret_cast<uintptr_t>(entry);
  if (entries.empty() || at < base) return 0;
  const uintptr_t offset = at - base;
  if (offset % sizeof(PackEntry) != 0) return 0;
  const uintptr_t index = offset / sizeof(PackEntry);
  return index < entries.size() ? static_cast<uint32_t>(index) : 0;
}

}  // namespace filelayer
