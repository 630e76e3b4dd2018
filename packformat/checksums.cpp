#include "packformat/checksums.h"

#include <array>
#include <bit>
#include <cstring>

#include "packformat/pack_format.h"

namespace packformat {
namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t value = n;
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
    table[n] = value;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

constexpr std::array<uint8_t, 256> MakeTableIndexByTopByte() {
  std::array<uint8_t, 256> index{};
  for (uint32_t n = 0; n < 256; ++n) index[kCrcTable[n] >> 24] = static_cast<uint8_t>(n);
  return index;
}
constexpr std::array<uint8_t, 256> kTableIndexByTopByte = MakeTableIndexByTopByte();

uint32_t CrcUpdate(uint32_t crc, const uint8_t* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) crc = kCrcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

// A little-endian u32 at any alignment. On a little-endian host this is a
// plain load, which the vectorizer can widen; elsewhere the bytes are put
// together one by one.
inline uint32_t LoadWord(const uint8_t* bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
  } else {
    return LoadLittleEndian32(bytes);
  }
}

}  // namespace

uint32_t Crc32(const void* bytes, size_t length) {
  if (bytes == nullptr || length == 0) return 0;
  return ~CrcUpdate(0xFFFFFFFFu, static_cast<const uint8_t*>(bytes), length);
}

uint32_t NameCrc(std::string_view name) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char c : name) {
    const auto byte = static_cast<uint8_t>(LowerAsciiLetter(c));
    crc = CrcUpdate(crc, &byte, 1);
  }
  return name.empty() ? 0 : ~crc;
}

uint32_t NameCrcWithoutSuffix(uint32_t nameCrc, std::string_view suffix) {
  // A step is crc' = table[i] ^ (crc >> 8) with i = (crc ^ byte) & 0xFF; the
  // table's entries differ in their top byte, which crc >> 8 leaves alone,
  // so crc' tells i, and i the low byte of crc.
  uint32_t crc = ~nameCrc;
  for (size_t at = suffix.size(); at-- > 0;) {
    const auto byte = static_cast<uint8_t>(LowerAsciiLetter(suffix[at]));
    const uint8_t index = kTableIndexByTopByte[crc >> 24];
    crc = ((crc ^ kCrcTable[index]) << 8) | static_cast<uint8_t>(index ^ byte);
  }
  return ~crc;
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAsciiLetter(c);
  return lower;
}

uint32_t Summ(const void* bytes, size_t length) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  const size_t words = length / 4;
  // Addition modulo 2^32 is order-free, so sixteen independent lanes are
  // summed at once (the compiler turns them into vector adds over plain loads)
  // and folded at the end.
  uint32_t lanes[16] = {};
  size_t i = 0;
  for (; i + 16 <= words; i += 16) {
    for (size_t k = 0; k < 16; ++k) lanes[k] += LoadWord(p + 4 * (i + k));
  }
  uint32_t sum = 0;
  for (uint32_t lane : lanes) sum += lane;
  for (; i < words; ++i) sum += LoadWord(p + 4 * i);
  for (size_t tail = words * 4; tail < length; ++tail) sum += p[tail];
  return sum;
}

}  // namespace packformat
