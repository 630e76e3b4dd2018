/*
 * Reads and writes whole files for tests and hands out temporary folders. Folder names come from
 * TestFolder, which joins the caller's name to a token fixed for the process. FreshTestFolder
 * clears such a folder before use, while TempDirectory counts up until it has created a new one.
 * Files are opened in binary mode, so line ends are not translated.
 */
#include "testsupport/test_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>

namespace testsupport {

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  // The view carries the size, so zero bytes inside the data are written like the others.
  WriteText(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WriteText(const std::filesystem::path& path, std::string_view text) {
  std::error_code ignored;  // a folder that cannot be made shows when the file cannot be written
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::filesystem::path TestFolder(const std::string& name) {
  // Drawn on the first call and then kept, so the same name gives the same folder for the rest of
  // the process.
  static const std::string token = [] {
    std::random_device device;
    // Two draws of eight hex digits and the terminator take 17 characters.
    char text[20];
    std::snprintf(text, sizeof text, "%08x%08x", device(), device());
    return std::string(text);
  }();
  return std::filesystem::temp_directory_path() / (name + "-" + token);
}

std::filesystem::path FreshTestFolder(const std::string& prefix) {
  std::filesystem::path folder =
      TestFolder(prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // create_directories accepts a folder that exists, so without this step old files would stay in
  // it.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

TempDirectory::TempDirectory() {
  static std::atomic<uint32_t> made{0};
  // A folder some earlier process of the same token left is skipped, not reused.
  do {
    // create_directories returns false for a folder that already exists, and the loop tries the
    // next number; a real failure throws instead of looping forever.
    root_ = TestFolder("duskrun-temp-" + std::to_string(made++));
  } while (!std::filesystem::create_directories(root_));
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  // The overload with an error code reports a failed removal without throwing, which a destructor
  // must not do.
  std::filesystem::remove_all(root_, ignored);
}

std::string TempDirectory::Path(std::string_view name) const { return (root_ / name).string(); }

std::FILE* TemporaryFileWith(const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return nullptr;
  // The flush brings out a write error that buffering would hide. The stream is left positioned
  // after the bytes, so a reader has to rewind first.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

std::vector<uint8_t> ReadWholeStream(std::FILE* file) {
  std::vector<uint8_t> bytes;
  if (std::fflush(file) != 0) return bytes;
  // Besides going to the start, rewind clears the end-of-file mark, so a stream already read to
  // its end can be read again.
  std::rewind(file);
  uint8_t chunk[4096];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
    bytes.insert(bytes.end(), chunk, chunk + got);
  return bytes;
}

}  // namespace testsupport
