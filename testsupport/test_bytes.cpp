/*
 * Builds byte vectors for tests: a text's own bytes, and two kinds of seeded contents. Both
 * generators work by fixed arithmetic, so a length and a seed give the same bytes on each run.
 */
#include "testsupport/test_bytes.h"

#include <iterator>
#include <random>

namespace testsupport {

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> Noise(size_t length, uint32_t seed) {
  std::vector<uint8_t> bytes(length);
  uint32_t state = seed;
  for (uint8_t& byte : bytes) {
    state = state * 1103515245u + 12345u;
    // The byte comes from bits 16 to 23, because the lowest bits of a generator modulo 2^32 repeat
    // after very short cycles.
    byte = static_cast<uint8_t>(state >> 16);
  }
  return bytes;
}

std::vector<uint8_t> TextLikeBytes(size_t length, uint32_t seed) {
  static constexpr std::string_view kWords[] = {"dusk ", "run ", "gate ",  "mill ",  "pack ", "sky ",
                                                "tga ",  "map ", "floor ", "level ", "\n",    "the "};
  std::minstd_rand generator(seed + 1);
  std::vector<uint8_t> bytes;
  bytes.reserve(length);
  while (bytes.size() < length) {
    const uint32_t draw = static_cast<uint32_t>(generator());
    if (draw % 5 == 0) {
      bytes.push_back(static_cast<uint8_t>(draw >> 8));  // a byte no word holds
      continue;
    }
    const std::string_view word = kWords[(draw >> 3) % std::size(kWords)];
    for (char c : word) {
      // The last word is cut off where needed, so the result has exactly length bytes.
      if (bytes.size() == length) break;
      bytes.push_back(static_cast<uint8_t>(c));
    }
  }
  return bytes;
}

}  // namespace testsupport
