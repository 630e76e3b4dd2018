#include "packtools/mapped_file.h"

#include <utility>

namespace packformat {

MappedFile MappedFile::Borrowing(std::span<const uint8_t> bytes) {
  MappedFile borrowed;
  borrowed.bytes_ = bytes;
  return borrowed;
}

MappedFile::MappedFile(MappedFile&& other) noexcept { *this = std::move(other); }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this == &other) return *this;
  Unmap();
  // Moving the vector keeps its buffer, so bytes_ stays valid when it points there.
  bytes_ = std::exchange(other.bytes_, {});
  view_ = std::exchange(other.view_, nullptr);
  file_ = std::exchange(other.file_, nullptr);
  fallback_ = std::move(other.fallback_);
  other.fallback_.clear();
  return *this;
}

MappedFile::~MappedFile() { Unmap(); }

}  // namespace packformat
