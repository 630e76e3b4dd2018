// The two checksums of the pack format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace packformat {

// Standard reflected CRC-32 (polynomial 0xEDB88320). 0 for a null pointer or
// zero bytes.
uint32_t Crc32(const void* bytes, size_t length);

// SUMM: the bytes as consecutive little-endian u32 words, then each of the 0 to
// 3 trailing bytes as a value 0-255, all added modulo 2^32.
uint32_t Summ(const void* bytes, size_t length);

// nameCrc of one name component: Crc32 after turning A-Z into a-z (no other
// byte changes).
uint32_t NameCrc(std::string_view name);

// NameCrc of name, from nameCrc = NameCrc(name + suffix) for a non-empty
// name: each step of the CRC is undone, last byte first.
uint32_t NameCrcWithoutSuffix(uint32_t nameCrc, std::string_view suffix);

// text with A-Z turned into a-z, the folding NameCrc applies.
std::string LowerAscii(std::string_view text);

// One byte with A-Z turned into a-z; every other byte unchanged.
inline char LowerAsciiLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace packformat
