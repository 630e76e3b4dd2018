/*
 * Gets an entry's contents out of the pack's bytes, decoding them where needed, and separately
 * checks the stored bytes against dataSum; neither function does the other's check, so a caller
 * that wants both must call both.
 */
#include "tools/pakforge/content/entry_contents.h"

#include "packformat/checksums.h"
#include "packformat/pack_tree.h"
#include "packtools/pack_verify.h"

namespace pakforge {

using packformat::PackEntry;

bool EntryContents(std::span<const uint8_t> pack, const PackEntry& entry, std::vector<uint8_t>& decoded,
                   std::span<const uint8_t>& contents, packformat::PackProblem* problem) {
  const bool compressed = packformat::IsCompressed(entry);
  const uint32_t length = compressed ? entry.storedSize : entry.unpackedSize;
  // Preset to the range problem, which is what gets reported when the range test fails and
  // DecodeStream never runs.
  packformat::PackProblem found{packformat::PackProblemCode::kDataRangeOutside};
  if (packformat::DataRangeInside(entry, length, pack.size())) {
    contents = pack.subspan(entry.dataOffset, length);
    if (!compressed) return true;
    decoded.resize(static_cast<size_t>(packformat::DecodeRoom(entry, contents.size())));
    if (packformat::DecodeStream(contents, 0, entry, decoded, found)) {
      // This view lasts only until decoded is next resized or reused.
      contents = decoded;
      return true;
    }
  }
  if (problem != nullptr) *problem = found;
  return false;
}

bool DataSumMatches(std::span<const uint8_t> pack, const PackEntry& entry) {
  // The range must be tested first, since Summ reads through a bare pointer.
  if (!packformat::DataRangeInside(entry, entry.storedSize, pack.size())) return false;
  return packformat::Summ(pack.data() + entry.dataOffset, entry.storedSize) == entry.dataSum;
}

}  // namespace pakforge
