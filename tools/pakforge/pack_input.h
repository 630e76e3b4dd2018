// A pack opened by a command that reads it whole (cat, diff, numbered): mapped,
// with its decoded directory, after the checks the game's mount makes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "packformat/pack_format.h"
#include "packtools/mapped_file.h"

namespace pakforge {

struct PackInput {
  packformat::MappedFile file;
  std::vector<packformat::PackEntry> entries;

  std::span<const uint8_t> bytes() const { return file.bytes(); }
  // The reader is done with the entry's bytes: their pages leave memory.
  void Release(const packformat::PackEntry& entry) const;
};

// Maps the pack at path. False with one line in error when it cannot be read,
// is no pack (too short for its directory, another archive, or entry 0 is no
// directory), or the game would refuse it ("<path> is damaged: ...").
bool ReadPackInput(const std::filesystem::path& path, PackInput& pack, std::string& error);

}  // namespace pakforge
