// A pack opened by a command that reads it: mapped, with its directory and
// problems as the tools' front door (InspectPackDirectory) reads them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "packformat/pack_format.h"
#include "packformat/pack_problem.h"
#include "packtools/mapped_file.h"

namespace pakforge {

struct PackInput {
  packformat::MappedFile file;
  std::vector<packformat::PackEntry> entries;
  std::vector<packformat::PackProblem> problems;  // empty for a pack the game mounts

  std::span<const uint8_t> bytes() const { return file.bytes(); }
  // The reader is done with the entry's bytes: their pages leave memory.
  void Release(const packformat::PackEntry& entry) const;
};

// Maps the pack at path and reads its header and directory. False with one
// line in error when it cannot be read or its problems leave no tree to read
// (too short for its directory, no root directory, another archive); a pack
// with other problems opens with them in problems.
bool OpenPackInput(const std::filesystem::path& path, PackInput& pack, std::string& error);

// OpenPackInput for the commands that read a pack whole (cat, diff,
// numbered): false too when the game would refuse the pack.
bool ReadPackInput(const std::filesystem::path& path, PackInput& pack, std::string& error);

}  // namespace pakforge
