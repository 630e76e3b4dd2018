// Whether a file of a tree on disk holds what a pack entry holds, for the
// commands that bring a pack in line with a tree (update, numbered).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "packformat/pack_format.h"

namespace pakforge {

// Compares the file at source with the entry's contents (decoded into decoded
// when the entry is compressed): sizes first, then the bytes piece by piece,
// so an unchanged file costs one read and no copy of its own. same is false
// when the entry cannot be read (a damaged entry differs from any file).
// fileSize gets the file's length. False, with error, when the file cannot be
// read.
bool TreeFileMatchesEntry(const std::filesystem::path& source, std::span<const uint8_t> pack,
                          const packformat::PackEntry& entry, std::vector<uint8_t>& decoded,
                          uint64_t& fileSize, bool& same, std::string& error);

}  // namespace pakforge
