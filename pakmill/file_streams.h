// Binary file streams as pakmill uses them: "rb" for numbered files and the
// existence check, "wb" for expanded files, "r+b" for the pack it groups into.
// The program uses C stdio; tests and the fuzzer keep files in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace pakmill {

enum class FileMode {
  kRead,       // "rb": the file must exist
  kWrite,      // "wb": created, or emptied when it exists
  kReadWrite,  // "r+b": the file must exist
};

class FileStream {
 public:
  // Closes the file if Close was not called.
  virtual ~FileStream() = default;

  // Reads up to length bytes at the current position; returns how many were
  // read, fewer at the end of the file or on an error.
  virtual size_t Read(void* bytes, size_t length) = 0;

  // Writes length bytes at the current position and pushes them to the file.
  // False when not all of them reached it; some may have.
  virtual bool Write(const void* bytes, size_t length) = 0;

  // Moves to offset from the start. False on failure.
  virtual bool SeekTo(uint64_t offset) = 0;

  // Moves to the end of the file. False on failure.
  virtual bool SeekToEnd() = 0;

  // The current position, or -1 when it cannot be told.
  virtual int64_t Position() = 0;

  // Closes the file. False when data still buffered could not be written.
  virtual bool Close() = 0;
};

class FileStreams {
 public:
  virtual ~FileStreams() = default;

  // Opens path in mode. Null when it cannot be opened; the caller owns the
  // stream.
  virtual std::unique_ptr<FileStream> Open(const char* path, FileMode mode) = 0;
};

}  // namespace pakmill
