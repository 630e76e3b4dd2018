// Test support: temporary folders and files, and whole files in and out as
// bytes or text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// The whole file, or nothing when it cannot be read.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
std::string ReadText(const std::filesystem::path& path);

// Creates path (and the folders it needs) or empties it, and writes bytes
// (or text) to it.
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
void WriteText(const std::filesystem::path& path, std::string_view text);

// A folder for one test under the system's temporary folder: the name given
// and a token drawn once per process, so that runs side by side (two clones,
// the same tests natively and under valgrind, a developer's run beside CI's)
// never share or remove each other's folders.
std::filesystem::path TestFolder(const std::string& name);

// A new, empty TestFolder for the running GoogleTest case: the prefix and the
// case's name; whatever an earlier run left there is removed. It stays after
// the test, for a look at what the test left.
std::filesystem::path FreshTestFolder(const std::string& prefix);

// A fresh TestFolder of its own, removed with everything in it on destruction.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  // The path of name inside the directory, in the form the C runtime opens.
  std::string Path(std::string_view name) const;

 private:
  std::filesystem::path root_;
};

// A temporary file (removed when closed) holding bytes, flushed; null if it
// cannot be made or written.
std::FILE* TemporaryFileWith(const std::vector<uint8_t>& bytes);

// Everything the stream holds, read from its start.
std::vector<uint8_t> ReadWholeStream(std::FILE* file);

}  // namespace testsupport
