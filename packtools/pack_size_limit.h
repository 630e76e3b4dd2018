// How large a pack can be: every data offset and size in its directory is a
// 32-bit number, so its bytes must end below 4 GiB.
#pragma once

#include <cstdint>
#include <string>

namespace packformat {

inline constexpr uint64_t kLargestPack = 0xFFFFFFFFu;

// "the new pack would be <length> bytes (<GiB>), past the format's limit of
// 4294967295 bytes (its offsets are 32-bit)".
inline std::string PackTooLarge(uint64_t length) {
  const uint64_t tenthsOfGiB = length * 10 / (uint64_t{1} << 30);
  return "the new pack would be " + std::to_string(length) + " bytes (" + std::to_string(tenthsOfGiB / 10) +
         "." + std::to_string(tenthsOfGiB % 10) + " GiB), past the format's limit of " +
         std::to_string(kLargestPack) + " bytes (its offsets are 32-bit)";
}

}  // namespace packformat
