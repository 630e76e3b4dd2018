// A whole file mapped read-only for the tools' read commands (list, verify,
// names, extract), so that a pack of gigabytes is never copied into memory.
// Touched pages count as resident, so a reader that walks the file gives back
// each range it is done with (Release): resident memory then stays at what
// one entry needs, not the pack's size. mmap and madvise on POSIX,
// MapViewOfFile and VirtualUnlock on Windows; where the system cannot map the
// whole file (a 32-bit process), it is read into memory instead.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace packformat {

class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  // Maps path; false with "<path>: <reason>" when it cannot be opened (a
  // folder included) or read.
  bool Open(const std::filesystem::path& path, std::string& error);

  std::span<const uint8_t> bytes() const { return bytes_; }

  // The reader is done with [offset, offset + length): its whole pages leave
  // the process's resident set (they stay in the system's file cache).
  void Release(uint64_t offset, uint64_t length) const;

 private:
  std::span<const uint8_t> bytes_;
  void* view_ = nullptr;           // the mapping, when mapped
  std::vector<uint8_t> fallback_;  // the bytes, when read instead
};

}  // namespace packformat
