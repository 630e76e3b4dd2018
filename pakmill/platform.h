// What pakmill needs from the operating system: absolute paths, one directory
// at a time, the working directory, a read-only mapping of the pack and one
// unechoed key press. One implementation per platform, plus one answered from
// prepared data for the tests.
#pragma once

#include <cstddef>

#include "packtools/mapped_file.h"

namespace pakmill {

// Every path buffer of the tool holds 260 characters, the terminator included.
inline constexpr size_t kMaxPath = 260;
// The buffer that keeps the working directory while directories are created.
inline constexpr size_t kWorkingDirectoryCapacity = 520;

// How a platform writes paths.
struct PathStyle {
  char separator;     // '\\' on Windows, '/' on POSIX
  bool windowsRoots;  // absolute paths start with "X:\" or "\\server\share\"
};
inline constexpr PathStyle kWindowsPathStyle{'\\', true};
inline constexpr PathStyle kPosixPathStyle{'/', false};

using packformat::MappedFile;
using packformat::MapStatus;

class Platform {
 public:
  virtual ~Platform() = default;

  // The separator and root rules of this platform's paths.
  virtual PathStyle Style() const = 0;

  // Writes the absolute form of path into out (capacity bytes, terminator
  // included). The path need not exist. False when it cannot be formed or does
  // not fit; out is then unspecified.
  virtual bool MakeAbsolute(const char* path, char* out, size_t capacity) = 0;

  // Creates one directory. False when it already exists or cannot be created.
  virtual bool CreateOneDirectory(const char* path) = 0;

  // Writes the working directory into out. False when it cannot be read or does
  // not fit.
  virtual bool GetWorkingDirectory(char* out, size_t capacity) = 0;

  // Makes path the working directory. False on failure; the old one stays.
  virtual bool SetWorkingDirectory(const char* path) = 0;

  // Opens path for reading, sharing it only with other readers while mapped
  // stays mapped, and maps it read-only whole into mapped. kCannotOpen when it
  // cannot be opened (a directory included), kCannotMap when it opens but
  // cannot be mapped (an empty file).
  virtual MapStatus MapReadOnly(const char* path, MappedFile& mapped) = 0;

  // Waits for one key press on the console without echoing it. Returns at once
  // when there is no console to read from, so that a run never hangs.
  virtual void WaitForKey() = 0;
};

}  // namespace pakmill
