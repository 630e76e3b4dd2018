/*
 * Maps regular files read-only with mmap and gives touched pages back with madvise. Map first
 * drops what the object held, so a failed attempt leaves it empty. On success view_ and bytes_ are
 * set together, and Unmap and Release take the mapping's length from bytes_.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "packtools/mapped_file.h"

namespace packformat {

void MappedFile::Unmap() {
  // Borrowed or read-in bytes have a null view_ and are not unmapped. bytes_ supplies the length,
  // so it is cleared only afterwards.
  if (view_ != nullptr) ::munmap(view_, bytes_.size());
  view_ = nullptr;
  bytes_ = {};
  fallback_.clear();
}

MapStatus MappedFile::Map(const char* path, MapSharing /*sharing: no such modes here*/) {
  Unmap();
  // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below.
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return MapStatus::kCannotOpen;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return MapStatus::kCannotOpen;
  }
  const auto length = static_cast<uint64_t>(status.st_size);
  void* view = length == 0 || length > SIZE_MAX
                   ? MAP_FAILED
                   : ::mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_PRIVATE, fd, 0);
  // The mapping keeps the file's pages without the descriptor.
  ::close(fd);
  if (view == MAP_FAILED) return MapStatus::kCannotMap;
  view_ = view;
  bytes_ = std::span(static_cast<const uint8_t*>(view), static_cast<size_t>(length));
  return MapStatus::kMapped;
}

MapStatus MappedFile::Map(const std::filesystem::path& path, MapSharing sharing) {
  return Map(path.c_str(), sharing);
}

void MappedFile::Release(uint64_t offset, uint64_t length) const {
  if (view_ == nullptr || offset >= bytes_.size()) return;
  const auto page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  // madvise needs a page-aligned start: with 4096-byte pages, offset 70000 becomes 69632. Bytes
  // rounded in this way are fetched from the file again when touched.
  const uint64_t start = offset / page * page;
  const uint64_t end = std::min<uint64_t>(offset + length, bytes_.size());
  if (end <= start) return;
  ::madvise(static_cast<uint8_t*>(view_) + start, static_cast<size_t>(end - start), MADV_DONTNEED);
}

}  // namespace packformat
