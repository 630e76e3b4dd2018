// Test support: bytes for file and pack contents written inline in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace testsupport {

// The bytes of a text.
std::vector<uint8_t> Bytes(std::string_view text);

// Bytes that LZO1X cannot shrink, the same for the same length and seed.
std::vector<uint8_t> Noise(size_t length, uint32_t seed = 99);

// length bytes of text-like contents that LZO1X compresses, different per seed.
std::vector<uint8_t> TextLikeBytes(size_t length, uint32_t seed);

}  // namespace testsupport
