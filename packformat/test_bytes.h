// Test helper: the bytes of a text, for pack contents written inline in tests.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace packformat::test {

inline std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace packformat::test
