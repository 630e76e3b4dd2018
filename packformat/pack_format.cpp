/*
 * Converts pack headers and directory entries between structs and their little-endian bytes. The
 * functions for whole records go through LoadLittleEndian32 and StoreLittleEndian32 at fixed
 * offsets. Only DecodeEntries knows how many bytes it was given; for the others the caller must
 * supply 4, 16 or 24 readable or writable bytes.
 */
#include "packformat/pack_format.h"

namespace packformat {

uint32_t LoadLittleEndian32(const uint8_t* bytes) {
  // Each byte is widened before its shift, since a promoted int would overflow for 0x80 << 24. The
  // bytes 78 56 34 12 give 0x12345678.
  return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) |
         (uint32_t{bytes[3]} << 24);
}

void StoreLittleEndian32(uint32_t value, uint8_t* bytes) {
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
  bytes[2] = static_cast<uint8_t>(value >> 16);
  bytes[3] = static_cast<uint8_t>(value >> 24);
}

PackHeader DecodeHeader(const uint8_t* bytes) {
  return PackHeader{LoadLittleEndian32(bytes), LoadLittleEndian32(bytes + 4), LoadLittleEndian32(bytes + 8),
                    LoadLittleEndian32(bytes + 12)};
}

void EncodeHeader(const PackHeader& header, uint8_t* bytes) {
  StoreLittleEndian32(header.word0, bytes);
  StoreLittleEndian32(header.word1, bytes + 4);
  StoreLittleEndian32(header.entryCount, bytes + 8);
  StoreLittleEndian32(header.directoryCrc, bytes + 12);
}

PackEntry DecodeEntry(const uint8_t* bytes) {
  PackEntry entry{};
  entry.nameCrc = LoadLittleEndian32(bytes);
  entry.flags = bytes[4];
  entry.reserved = bytes[5];
  entry.preloadSlot = static_cast<uint16_t>(bytes[6] | (bytes[7] << 8));
  entry.dataSum = LoadLittleEndian32(bytes + 8);
  entry.unpackedSize = LoadLittleEndian32(bytes + 12);
  // For a directory these four bytes are childCount and the next four firstChild; the unions let
  // one decoder serve both kinds.
  entry.dataOffset = LoadLittleEndian32(bytes + 16);
  entry.storedSize = LoadLittleEndian32(bytes + 20);
  return entry;
}

std::vector<PackEntry> DecodeEntries(std::span<const uint8_t> directoryBytes) {
  // The division drops an incomplete tail: 50 bytes give two entries.
  std::vector<PackEntry> entries(directoryBytes.size() / kEntrySize);
  for (size_t i = 0; i < entries.size(); ++i)
    entries[i] = DecodeEntry(directoryBytes.data() + kEntrySize * i);
  return entries;
}

void EncodeEntry(const PackEntry& entry, uint8_t* bytes) {
  StoreLittleEndian32(entry.nameCrc, bytes);
  // Writes flags, reserved and preloadSlot as one word, filling the bytes 4 to 7 that DecodeEntry
  // reads separately.
  StoreLittleEndian32(EntryKind(entry), bytes + 4);
  StoreLittleEndian32(entry.dataSum, bytes + 8);
  StoreLittleEndian32(entry.unpackedSize, bytes + 12);
  StoreLittleEndian32(entry.dataOffset, bytes + 16);
  StoreLittleEndian32(entry.storedSize, bytes + 20);
}

}  // namespace packformat
