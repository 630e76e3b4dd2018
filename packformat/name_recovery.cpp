/*
 * Gathers strings that may be names and matches them to a pack's entries by CRC. The adding
 * methods of NameCandidates all end in AddComponent, which files each string in byCrc_ under its
 * NameCrc, and AddCandidatesFromPack feeds them the contents of the pack's own files. RecoverNames
 * then walks the tree from entry 0 and asks Find about each child's nameCrc. It takes the
 * candidates as they stand, so they must be added before it is called.
 */
#include "packformat/name_recovery.h"

#include <algorithm>
#include <array>
#include <deque>

#include "packformat/checksums.h"
#include "packformat/lzo_codec.h"
#include "packformat/pack_tree.h"

namespace packformat {
namespace {

// Extensions of game data: a stem found in text is tried with each, since a
// scene that names "sky" or "sky.bmp" may ship "sky.tga".
constexpr std::array<std::string_view, 16> kExtensions = {"txt", "tga", "bmp", "dds", "png", "jpg",
                                                          "wav", "ogg", "mp3", "map", "dat", "ini",
                                                          "cfg", "fnt", "x",   "bin"};

// Folder names and stems common in game data, tried when nothing in the pack
// names them.
constexpr std::array<std::string_view, 40> kCommonNames = {
    "data",  "textures", "texture", "text", "maps",   "map",     "levels",  "level",  "sounds", "sound",
    "music", "sfx",      "fonts",   "font", "models", "meshes",  "scripts", "scenes", "scene",  "images",
    "gfx",   "sprites",  "ui",      "gui",  "menu",   "shaders", "effects", "config", "readme", "credits",
    "title", "intro",    "strings", "lang", "locale", "objects", "items",   "units",  "tiles",  "icons"};

// 0x7F to 0x9F count as unprintable, so a token ends at a euro sign (0x80), while accented letters
// from 0xC0 up stay inside it.
bool IsPrintable(uint8_t byte) { return (byte >= 0x20 && byte < 0x7F) || byte >= 0xA0; }

// Bytes that never stand inside a file name token in game data.
bool SeparatesTokens(uint8_t byte) {
  // The slashes and the dot are left out of this list, so gfx\sub\deep.bmp stays one token for
  // ForEachComponent to split.
  constexpr std::string_view kSeparators = " \t\"'`,;:=<>()[]{}|*?!#&+%@^~$";
  return !IsPrintable(byte) || kSeparators.find(static_cast<char>(byte)) != std::string_view::npos;
}

// Windows-1252 capitals with a lower-case letter 0x20 above (À-Þ but ×).
char LowerWindows1252(char c) {
  // Where char is signed, 0xC9 would be negative and fail the range test below without this cast.
  const auto byte = static_cast<uint8_t>(c);
  if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7) return static_cast<char>(byte + 0x20);
  return LowerAsciiLetter(c);
}

// Empty components are passed to visit as well: "a//b" gives "a", "" and "b". The callers rely on
// AddComponent and AddWithExtensions dropping them.
template <typename Visit>
void ForEachComponent(std::string_view path, Visit visit) {
  while (!path.empty()) {
    const size_t separator = path.find_first_of("/\\");
    visit(path.substr(0, separator));
    if (separator == std::string_view::npos) break;
    path.remove_prefix(separator + 1);
  }
}

}  // namespace

void NameCandidates::AddComponent(std::string_view component) {
  while (!component.empty() && (component.back() == '.' || component.back() == ' '))
    component.remove_suffix(1);
  // The test comes after the trimming, so a component made of dots and spaces alone is dropped
  // here as empty.
  if (component.empty() || component == "." || component == ".." || byCrc_.size() >= kMaxCandidates) return;
  byCrc_.try_emplace(NameCrc(component), component);
  std::string lowered(component);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), LowerWindows1252);
  // Where only A-Z changed, the CRC is the same and try_emplace keeps the spelling that came
  // first, such as "GFX". A lowered accented capital changes the CRC and adds a second entry.
  if (lowered != component) byCrc_.try_emplace(NameCrc(lowered), lowered);
}

void NameCandidates::AddPath(std::string_view path) {
  ForEachComponent(path, [this](std::string_view component) { AddComponent(component); });
}

void NameCandidates::AddWithExtensions(std::string_view stem) {
  if (stem.empty()) return;
  AddComponent(stem);
  std::string name(stem);
  name += '.';
  for (const std::string_view extension : kExtensions) {
    // Cuts the string back to the stem and its dot, so "sky.txt" becomes "sky." and then
    // "sky.tga".
    name.resize(stem.size() + 1);
    name += extension;
    AddComponent(name);
  }
}

void NameCandidates::AddTextFrom(std::span<const uint8_t> bytes) {
  size_t start = 0;
  // The extra pass at i == bytes.size() acts as a closing separator; without it a token that runs
  // to the last byte would be lost.
  for (size_t i = 0; i <= bytes.size(); ++i) {
    if (i < bytes.size() && !SeparatesTokens(bytes[i])) continue;
    if (i - start >= kShortestRun) {
      const std::string_view token(reinterpret_cast<const char*>(bytes.data()) + start, i - start);
      ForEachComponent(token, [this](std::string_view component) {
        AddComponent(component);
        // The stem ends at the first dot: "sky.png" gives "sky", which is then tried as "sky.tga"
        // among others.
        AddWithExtensions(component.substr(0, component.find('.')));
      });
    }
    start = i + 1;
  }
}

void NameCandidates::AddCommonNames() {
  // Each of the 40 names is offered bare and with 16 extensions, 680 strings in all.
  for (const std::string_view name : kCommonNames) AddWithExtensions(name);
}

const std::string* NameCandidates::Find(uint32_t crc) const {
  const auto found = byCrc_.find(crc);
  return found == byCrc_.end() ? nullptr : &found->second;
}

std::vector<std::string> RecoverNames(std::span<const PackEntry> entries, const NameCandidates& candidates) {
  std::vector<std::string> paths(entries.size());
  if (entries.empty() || !IsDirectory(entries[0])) return paths;
  std::vector<bool> visited(entries.size(), false);
  std::deque<uint32_t> directories{0};
  // Marking the root keeps a child range that covers index 0 from queueing it again, which could
  // loop forever.
  visited[0] = true;
  while (!directories.empty()) {
    const uint32_t parent = directories.front();
    directories.pop_front();
    const PackEntry& directory = entries[parent];
    // The sum is taken in 64 bits because two large u32 fields could wrap to a small end.
    const uint64_t end =
        std::min<uint64_t>(uint64_t{directory.firstChild} + directory.childCount, entries.size());
    for (uint64_t child = directory.firstChild; child < end; ++child) {
      if (visited[child]) continue;
      const std::string* name = candidates.Find(entries[child].nameCrc);
      // An unnamed directory is never queued, so the entries reached only through it keep their
      // empty paths.
      if (name == nullptr) continue;
      visited[child] = true;
      paths[child] = parent == 0 ? *name : paths[parent] + '/' + *name;
      if (IsDirectory(entries[child])) directories.push_back(static_cast<uint32_t>(child));
    }
  }
  return paths;
}

void AddCandidatesFromPack(std::span<const uint8_t> pack, std::span<const PackEntry> entries,
                           NameCandidates& candidates, size_t maxDecoded) {
  std::vector<uint8_t> decoded;
  for (const PackEntry& entry : entries) {
    // The range is tested before subspan, which does no checking of its own.
    if (IsDirectory(entry) || !DataRangeInside(entry, BytesReadFrom(entry), pack.size())) continue;
    const std::span<const uint8_t> stored = pack.subspan(entry.dataOffset, BytesReadFrom(entry));
    if (EntryKind(entry) != kKindCompressed) {
      candidates.AddTextFrom(stored.first(std::min<size_t>(stored.size(), entry.unpackedSize)));
      continue;
    }
    // unpackedSize comes from the entry and may claim up to 4 GiB, so it is compared with the
    // limit before resize allocates.
    if (entry.unpackedSize > maxDecoded) continue;
    decoded.resize(entry.unpackedSize);
    size_t decodedLength = 0;
    Lzo1xDecompress(stored.data(), entry.storedSize, decoded.data(), decoded.size(), &decodedLength);
    // A damaged stream still gives up the words it decoded before the damage.
    candidates.AddTextFrom(std::span<const uint8_t>(decoded).first(std::min(decodedLength, decoded.size())));
  }
}

}  // namespace packformat
