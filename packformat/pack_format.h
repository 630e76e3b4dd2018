// Layout of a pack archive: a 16-byte header, a directory of 24-byte entries
// that forms a tree, and a data area. All fields are little-endian and unsigned.
//
// Threads: the pack format's functions keep no state of their own and work on
// what the caller hands them; calls on separate data may run on separate
// threads. The engine above it (File layer, renderer) is single-threaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace packformat {

inline constexpr uint32_t kHeaderSize = 16;
inline constexpr uint32_t kEntrySize = 24;

// Bits of PackEntry::flags.
inline constexpr uint8_t kFlagCompressed = 0x01;
inline constexpr uint8_t kFlagDirectory = 0x04;
// Never set in a file: the engine marks entries whose stored bytes it holds in
// memory, in its own copy of the directory.
inline constexpr uint8_t kFlagPreloaded = 0x08;

// The u32 at entry offset 4 read as a whole (flags, the zero byte and
// preloadSlot); a writer puts exactly one of these there.
inline constexpr uint32_t kKindStored = 0;
inline constexpr uint32_t kKindCompressed = 1;
inline constexpr uint32_t kKindDirectory = 4;

struct PackHeader {
  uint32_t word0;         // not interpreted; written back unchanged
  uint32_t word1;         // not interpreted; written back unchanged
  uint32_t entryCount;    // directory entries, the root included
  uint32_t directoryCrc;  // Crc32 of the 24 * entryCount directory bytes
};

struct PackEntry {
  uint32_t nameCrc;       // Crc32 of the lower-cased name component
  uint8_t flags;          // kFlagCompressed, kFlagDirectory, kFlagPreloaded
  uint8_t reserved;       // always 0
  uint16_t preloadSlot;   // 0 in a file; the engine's preload slot in memory
  uint32_t dataSum;       // Summ of the storedSize stored bytes (files only)
  uint32_t unpackedSize;  // length of the file's contents (files only)
  union {
    uint32_t dataOffset;  // file: offset of the stored bytes from the pack's start
    uint32_t childCount;  // directory: number of children
  };
  union {
    uint32_t storedSize;  // file: number of stored bytes in the data area
    uint32_t firstChild;  // directory: index of the first child
  };
};
static_assert(sizeof(PackHeader) == kHeaderSize);
static_assert(sizeof(PackEntry) == kEntrySize);

// The u32 at entry offset 4, as the pack tool reads it.
inline uint32_t EntryKind(const PackEntry& entry) {
  return uint32_t{entry.flags} | (uint32_t{entry.reserved} << 8) | (uint32_t{entry.preloadSlot} << 16);
}
inline bool IsDirectory(const PackEntry& entry) { return (entry.flags & kFlagDirectory) != 0; }
inline bool IsCompressed(const PackEntry& entry) { return (entry.flags & kFlagCompressed) != 0; }

// Size of header plus directory for entryCount entries; 64-bit so it never wraps.
inline uint64_t DirectoryEnd(uint32_t entryCount) { return kHeaderSize + uint64_t{kEntrySize} * entryCount; }

// Largest storedSize a compressed entry may have: the engine decompresses in
// place inside one buffer of unpackedSize + unpackedSize / 16 + 131 bytes.
inline uint64_t InPlaceCapacity(uint32_t unpackedSize) {
  return uint64_t{unpackedSize} + unpackedSize / 16 + 131;
}

// Little-endian encoding and decoding, independent of the host's byte order.
PackHeader DecodeHeader(const uint8_t* bytes);
PackEntry DecodeEntry(const uint8_t* bytes);
// Every whole 24-byte entry in directoryBytes, in order.
std::vector<PackEntry> DecodeEntries(std::span<const uint8_t> directoryBytes);
void EncodeHeader(const PackHeader& header, uint8_t* bytes);
void EncodeEntry(const PackEntry& entry, uint8_t* bytes);
uint32_t LoadLittleEndian32(const uint8_t* bytes);
void StoreLittleEndian32(uint32_t value, uint8_t* bytes);

}  // namespace packformat
