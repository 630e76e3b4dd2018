// A whole file mapped read-only, so that a pack of gigabytes is never copied
// into memory: pakmill's pack while it expands, and the pack of pakforge's
// read commands (list, verify, names, extract). Touched pages count as
// resident, so a reader that walks the file gives back each range it is done
// with (Release): resident memory then stays at what one entry needs, not the
// pack's size. mmap and madvise on POSIX, MapViewOfFile and VirtualUnlock on
// Windows. A test hands prepared bytes in as a mapping (Borrowing). The
// mapping ends with the object.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace packformat {

// How an attempt to map a file ended.
enum class MapStatus {
  kMapped,      // bytes() is the whole file
  kCannotOpen,  // missing, unreadable, or no regular file (a folder, a device, a pipe)
  kCannotMap,   // opened, but the system cannot map it: empty, or too large for this process
};

// Who else may open the file while it is mapped. Windows enforces it for as
// long as the mapping lasts; POSIX has no such modes.
enum class MapSharing {
  kReaders,  // others may only read it (pakmill's pack while it expands)
  kAnyone,   // others may also write, rename or delete it (pakforge's edits rename over it)
};

class MappedFile {
 public:
  MappedFile() = default;
  // Bytes the caller keeps alive longer than this object, as a mapping.
  static MappedFile Borrowing(std::span<const uint8_t> bytes);
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  // Maps the file at path whole, ending what this object held before. The
  // narrow path is the system's own: on Windows in the ANSI code page.
  MapStatus Map(const char* path, MapSharing sharing);
  MapStatus Map(const std::filesystem::path& path, MapSharing sharing);

  // Maps path for a read command that anyone may change meanwhile; where the
  // system cannot map it (an empty file, a 32-bit process) it is read into
  // memory instead. False with "<path>: <reason>" when it cannot be opened (a
  // folder included) or read.
  bool Open(const std::filesystem::path& path, std::string& error);

  std::span<const uint8_t> bytes() const { return bytes_; }

  // The reader is done with [offset, offset + length): its whole pages leave
  // the process's resident set (they stay in the system's file cache).
  void Release(uint64_t offset, uint64_t length) const;

 private:
  // Unmaps and closes what this object holds; bytes() is then empty.
  void Unmap();
  // Windows: maps the file CreateFile opened (its HANDLE), then keeps it open
  // for the share mode or closes it.
  MapStatus MapOpened(void* file, MapSharing sharing);

  std::span<const uint8_t> bytes_;
  void* view_ = nullptr;           // the mapping, when mapped
  void* file_ = nullptr;           // Windows: the file, held open while others may only read it
  std::vector<uint8_t> fallback_;  // the bytes, when Open read them instead
};

}  // namespace packformat
