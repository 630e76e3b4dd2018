// The program's string tables as the caption lookup sees them: raw blocks of
// sixteen counted UTF-16 strings, found by block number and exact language.
#pragma once

#include <cstddef>
#include <cstdint>

namespace launcher {

struct StringBlock {
  const unsigned char* data = nullptr;  // the block's bytes; owned by the resources, valid while they live
  std::size_t size = 0;                 // length in bytes
};

class StringResources {
 public:
  virtual ~StringResources() = default;
  // The system's default language identifier.
  virtual std::uint16_t SystemDefaultLanguage() = 0;
  // The string-table block (1-based, ids (block-1)*16 .. block*16-1) in that
  // language. Returns false, with block untouched, when there is none.
  virtual bool FindStringBlock(std::uint16_t block, std::uint16_t language, StringBlock* found) = 0;
};

}  // namespace launcher
