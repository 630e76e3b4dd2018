/*
 * Resolves a path from a tree on disk to a pack entry, trying its name first and the number in an
 * unnamed path second.
 */
#include "tools/pakforge/names/tree_entry.h"

#include "packformat/checksums.h"
#include "packformat/pack_tree.h"
#include "packtools/extract_path.h"

namespace pakforge {

uint32_t FindTreeEntry(std::span<const packformat::PackEntry> entries, std::string_view path) {
  const uint32_t named = packformat::FindEntry(entries, packformat::LowerAscii(path));
  if (named != packformat::kNoEntry) return named;
  uint32_t index = 0;
  // A number is accepted only for an existing file entry: the root, folders and indices past the
  // directory all give kNoEntry.
  if (!packformat::ParseUnnamedPath(path, index) || index == 0 || index >= entries.size() ||
      IsDirectory(entries[index]))
    return packformat::kNoEntry;
  return index;
}

bool IsUnnamedFolder(std::span<const packformat::PackEntry> entries, std::string_view path) {
  return packformat::LowerAscii(path) == packformat::kUnnamedFolder &&
         packformat::FindEntry(entries, packformat::kUnnamedFolder) == packformat::kNoEntry;
}

}  // namespace pakforge
