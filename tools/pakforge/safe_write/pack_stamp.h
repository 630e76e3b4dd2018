// What tells that a pack is still the file an edit read: its identity (device
// and inode, or volume and file index), length, change and modification
// times. pakmill /P takes no lock, so an edit compares the stamp (and the
// directory bytes) before it renames its new pack over the old one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace pakforge {

struct FileStamp {
  uint64_t device = 0;
  uint64_t file = 0;
  uint64_t length = 0;
  int64_t changed = 0;   // ctime on POSIX, ChangeTime on Windows, in the system's units
  int64_t modified = 0;  // mtime, LastWriteTime

  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at path; false with the system's reason.
bool ReadStamp(const std::filesystem::path& path, FileStamp& stamp, std::string& reason);

}  // namespace pakforge
