// Test helpers (GoogleTest): bytes for pack contents written inline in tests,
// and temporary files and folders holding them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace packformat::test {

// The bytes of a text.
inline std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Bytes that do not compress, the same for the same length and seed.
inline std::vector<uint8_t> Noise(size_t length, uint32_t seed = 99) {
  std::vector<uint8_t> bytes(length);
  uint32_t state = seed;
  for (uint8_t& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(state >> 16);
  }
  return bytes;
}

// A temporary file (removed when closed) holding bytes, flushed; null if it
// cannot be made or written.
inline std::FILE* TemporaryFileWith(const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return nullptr;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

// A folder for one test under the system's temporary folder: the name given
// and a token drawn once per process, so that runs side by side (two clones,
// the same tests natively and under valgrind, a developer's run beside CI's)
// never share or remove each other's folders.
inline std::filesystem::path TestFolder(const std::string& name) {
  static const std::string token = [] {
    std::random_device device;
    char text[20];
    std::snprintf(text, sizeof text, "%08x%08x", device(), device());
    return std::string(text);
  }();
  return std::filesystem::temp_directory_path() / (name + "-" + token);
}

// A new, empty TestFolder for the running GoogleTest case: the prefix and the
// case's name; whatever an earlier run left there is removed.
inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
  std::filesystem::path folder =
      TestFolder(prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// Everything the stream holds, read from its start.
inline std::vector<uint8_t> ReadWholeStream(std::FILE* file) {
  std::vector<uint8_t> bytes;
  if (std::fflush(file) != 0) return bytes;
  std::rewind(file);
  uint8_t chunk[4096];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
    bytes.insert(bytes.end(), chunk, chunk + got);
  return bytes;
}

}  // namespace packformat::test
