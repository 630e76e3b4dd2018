// Test support for the tests that run the real programs: whole files in and
// out as bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace pakmill {

// The whole file, or nothing when it cannot be read.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);

// Creates or empties path and writes bytes to it.
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

}  // namespace pakmill
