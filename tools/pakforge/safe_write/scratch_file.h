// A temporary file beside a pack, open for reading and writing, where an edit
// keeps the new contents it has planned until its one rewrite. It is named as
// the writes name their temporary files, so a killed run's is a leftover the
// next edit removes; an interrupt removes it, and so does Close.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace pakforge {

class ScratchFile {
 public:
  ScratchFile() = default;
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() { Close(); }

  // Creates the file in beside's folder; false with "<folder>: <reason>".
  // One implementation per system (replace_file_posix.cpp, replace_file_win32.cpp).
  bool Open(const std::filesystem::path& beside, std::string& error);
  std::FILE* stream() const { return stream_; }
  // Closes and removes the file.
  void Close();

 private:
  std::FILE* stream_ = nullptr;
  std::filesystem::path path_;
};

}  // namespace pakforge
