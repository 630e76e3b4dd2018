// Disk paths as the system spells them: a host's UTF-8 path is handed to the
// system as it is on POSIX, and turned into UTF-16 for the wide calls on
// Windows. Names inside packs are another matter (Windows-1252, utf8_names.h).
// disk_files_posix.cpp and disk_files_win32.cpp answer from the system; the
// build compiles the one of its platform.
#pragma once

#include <cstdint>
#include <cstdio>

namespace duskrun {

enum class DiskKind {
  kMissing,     // nothing there (or the path cannot be a path: malformed UTF-8 on Windows)
  kFile,        // a file that opened for reading
  kFolder,      // a folder, which is never opened as a file
  kUnreadable,  // something is there that does not open: no permission, a device, a lock
};

struct DiskOpen {
  DiskKind kind = DiskKind::kMissing;
  std::FILE* stream = nullptr;  // read, binary; set only for kFile, the caller's to close
};

// Opens the file at the UTF-8 path for reading.
DiskOpen OpenDiskFile(const char* path);

// What lies at the UTF-8 path, without opening it; *size gets a file's length.
DiskKind DiskKindOf(const char* path, uint64_t* size);

}  // namespace duskrun
