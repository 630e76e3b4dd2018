// A pack opened by a command that reads it: its bytes and decoded directory,
// after the checks a reader makes before it walks the tree.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "packformat/pack_format.h"

namespace pakforge {

struct PackInput {
  std::vector<uint8_t> bytes;
  std::vector<packformat::PackEntry> entries;
};

// Reads the pack at path. False with one line in error ("<path>: <what is
// wrong>") when it cannot be read, is no pack (too short for its directory, or
// entry 0 is no directory), or has a child or data range past its end.
bool ReadPackInput(const std::filesystem::path& path, PackInput& pack, std::string& error);

}  // namespace pakforge
