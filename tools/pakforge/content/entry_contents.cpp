#include "tools/pakforge/content/entry_contents.h"

#include "packformat/checksums.h"
#include "packformat/lzo_codec.h"
#include "packformat/pack_tree.h"

namespace pakforge {

using packformat::PackEntry;

bool EntryContents(std::span<const uint8_t> pack, const PackEntry& entry, std::vector<uint8_t>& decoded,
                   std::span<const uint8_t>& contents) {
  const bool compressed = packformat::IsCompressed(entry);
  const uint32_t length = compressed ? entry.storedSize : entry.unpackedSize;
  if (!packformat::DataRangeInside(entry, length, pack.size())) return false;
  contents = pack.subspan(entry.dataOffset, length);
  if (!compressed) return true;
  // An LZO1X stream cannot grow more than 255-fold.
  if (entry.unpackedSize > uint64_t{entry.storedSize} * 256 + 1024) return false;
  decoded.resize(entry.unpackedSize);
  size_t decodedLength = 0;
  if (!packformat::Lzo1xDecompress(contents.data(), contents.size(), decoded.data(), decoded.size(),
                                   &decodedLength) ||
      decodedLength != decoded.size()) {
    return false;
  }
  contents = decoded;
  return true;
}

bool DataSumMatches(std::span<const uint8_t> pack, const PackEntry& entry) {
  if (!packformat::DataRangeInside(entry, entry.storedSize, pack.size())) return false;
  return packformat::Summ(pack.data() + entry.dataOffset, entry.storedSize) == entry.dataSum;
}

}  // namespace pakforge
