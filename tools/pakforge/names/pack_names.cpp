/*
 * Looks for names in two passes, the second, with candidates from the pack's own contents, run
 * only when the first leaves an entry unnamed.
 */
#include "tools/pakforge/names/pack_names.h"

#include <algorithm>

#include "packformat/pack_tree.h"

namespace pakforge {

packformat::RecoveredNames RecoverPackNames(const packformat::MappedFile& pack,
                                            std::span<const packformat::PackEntry> entries,
                                            packformat::NameCandidates& candidates) {
  // A tree given whole names everything: no byte of the pack need be read.
  packformat::RecoveredNames given = packformat::RecoverNamesWithEvidence(entries, candidates);
  // The root is not counted as unnamed, and the size test keeps begin() + 1 valid for an empty
  // result.
  if (given.paths.size() <= 1 || std::all_of(given.paths.begin() + 1, given.paths.end(),
                                             [](const std::string& p) { return !p.empty(); }))
    return given;
  for (const packformat::PackEntry& entry : entries) {
    // Passing one entry at a time lets its pages be released before the next is read.
    packformat::AddCandidatesFromPack(pack.bytes(), std::span(&entry, 1), candidates);
    if (!IsDirectory(entry)) pack.Release(entry.dataOffset, packformat::BytesReadFrom(entry));
  }
  candidates.AddCommonNames();
  candidates.AddSiblingsOfNumberedNames();
  return packformat::RecoverNamesWithEvidence(entries, candidates);
}

}  // namespace pakforge
