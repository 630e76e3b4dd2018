/*
 * Gathers candidate names from the pack's contents and fixed sources, then matches them against
 * the directory in one final walk.
 */
#include "tools/pakforge/pack_names.h"

#include "packformat/pack_tree.h"

namespace pakforge {

std::vector<std::string> RecoverPackNames(const packformat::MappedFile& pack,
                                          std::span<const packformat::PackEntry> entries,
                                          packformat::NameCandidates& candidates) {
  for (const packformat::PackEntry& entry : entries) {
    // A span of one entry lets its pages be released before the next entry is read, which keeps
    // memory low on large packs.
    packformat::AddCandidatesFromPack(pack.bytes(), std::span(&entry, 1), candidates);
    if (!IsDirectory(entry)) pack.Release(entry.dataOffset, packformat::BytesReadFrom(entry));
  }
  candidates.AddCommonNames();
  // Called last, when the pack's own strings and the common names are already among the
  // candidates.
  candidates.AddSiblingsOfNumberedNames();
  return packformat::RecoverNames(entries, candidates);
}

}  // namespace pakforge
