/*
 * Turns a file's contents into stored bytes with the entry fields that describe them, and finished
 * entries into header and directory bytes. A caller fills its entries first and sets nameCrc and
 * dataOffset itself before EncodeHead, whose CRC covers them.
 */
#include "packtools/pack_encoding.h"

#include "packformat/checksums.h"
#include "packformat/lzo_codec.h"

namespace packformat {

std::span<const uint8_t> FillFileEntry(std::span<const uint8_t> contents, bool compress,
                                       std::vector<uint8_t>& compressed, PackEntry& entry) {
  entry.unpackedSize = static_cast<uint32_t>(contents.size());
  entry.flags = 0;
  entry.reserved = 0;
  entry.preloadSlot = 0;
  std::span<const uint8_t> stored = contents;
  if (compress && !contents.empty()) {
    compressed = Lzo1x1Compress(contents.data(), contents.size());
    // The stream must also fit the engine's in-place decode, as LZO1X-1's do.
    if (!compressed.empty() && compressed.size() < contents.size() &&
        compressed.size() <= InPlaceCapacity(entry.unpackedSize)) {
      entry.flags = kFlagCompressed;
      stored = compressed;
    }
  }
  entry.storedSize = static_cast<uint32_t>(stored.size());
  entry.dataSum = Summ(stored.data(), stored.size());
  // The result is a view into contents or compressed, so both must stay alive and unchanged while
  // it is used.
  return stored;
}

std::vector<uint8_t> EncodeHead(uint32_t word0, uint32_t word1, std::span<const PackEntry> entries) {
  std::vector<uint8_t> head(DirectoryEnd(static_cast<uint32_t>(entries.size())));
  for (size_t i = 0; i < entries.size(); ++i)
    EncodeEntry(entries[i], head.data() + kHeaderSize + kEntrySize * i);
  // The CRC is taken over the encoded bytes, so the entries must be written into head first.
  const PackHeader header{word0, word1, static_cast<uint32_t>(entries.size()),
                          Crc32(head.data() + kHeaderSize, head.size() - kHeaderSize)};
  EncodeHeader(header, head.data());
  return head;
}

}  // namespace packformat
