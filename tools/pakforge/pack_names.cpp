#include "tools/pakforge/pack_names.h"

namespace pakforge {

std::vector<std::string> RecoverPackNames(std::span<const uint8_t> pack,
                                          std::span<const packformat::PackEntry> entries,
                                          packformat::NameCandidates& candidates) {
  packformat::AddCandidatesFromPack(pack, entries, candidates);
  candidates.AddCommonNames();
  candidates.AddSiblingsOfNumberedNames();
  return packformat::RecoverNames(entries, candidates);
}

}  // namespace pakforge
