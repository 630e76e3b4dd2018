#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "packtools/mapped_file.h"
#include "packtools/pack_writer.h"

namespace packformat {

MappedFile::~MappedFile() {
  if (view_ != nullptr) ::munmap(view_, bytes_.size());
}

bool MappedFile::Open(const std::filesystem::path& path, std::string& error) {
  const auto fail = [&](int code) {
    const std::u8string text = path.u8string();
    error = std::string(text.begin(), text.end()) + ": " + std::strerror(code);
    return false;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    const int code = errno;
    ::close(fd);
    return fail(code);
  }
  const auto length = static_cast<uint64_t>(status.st_size);
  void* view = length == 0 || !S_ISREG(status.st_mode)
                   ? MAP_FAILED
                   : ::mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (view == MAP_FAILED) {
    // An empty file: read what it holds; a folder, a device or a pipe: refused
    // as the read refuses it.
    if (!ReadFileBytes(path, fallback_, error)) return false;
    bytes_ = fallback_;
    return true;
  }
  view_ = view;
  bytes_ = std::span(static_cast<const uint8_t*>(view), static_cast<size_t>(length));
  return true;
}

void MappedFile::Release(uint64_t offset, uint64_t length) const {
  if (view_ == nullptr || offset >= bytes_.size()) return;
  const auto page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  const uint64_t start = offset / page * page;
  const uint64_t end = std::min<uint64_t>(offset + length, bytes_.size());
  if (end <= start) return;
  ::madvise(static_cast<uint8_t*>(view_) + start, static_cast<size_t>(end - start), MADV_DONTNEED);
}

}  // namespace packformat
