// A heap block for whole files that reports a failed allocation instead of
// throwing: file sizes come from untrusted packs and numbered files.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace pakmill {

class HeapBuffer {
 public:
  HeapBuffer() = default;
  HeapBuffer(const HeapBuffer&) = delete;
  HeapBuffer& operator=(const HeapBuffer&) = delete;
  ~HeapBuffer() { std::free(bytes_); }

  // Allocates length zero bytes (the part a failed decode leaves unwritten
  // stays zero). False when memory is short or length passes the address space.
  bool Allocate(uint64_t length) {
    std::free(bytes_);
    bytes_ = nullptr;
    capacity_ = 0;
    if (length > SIZE_MAX - 1) return false;
    bytes_ = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(length) + 1, 1));
    if (bytes_ != nullptr) capacity_ = length;
    return bytes_ != nullptr;
  }

  // Makes room for length bytes, keeping the block when it is large enough
  // already, so that one buffer serves every file of a run without fresh
  // pages for each. The contents are unspecified. False as for Allocate.
  bool Reserve(uint64_t length) {
    if (bytes_ != nullptr && length <= capacity_) return true;
    std::free(bytes_);
    bytes_ = nullptr;
    capacity_ = 0;
    if (length > SIZE_MAX - 1) return false;
    bytes_ = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length) + 1));
    if (bytes_ != nullptr) capacity_ = length;
    return bytes_ != nullptr;
  }

  uint8_t* data() const { return bytes_; }

 private:
  uint8_t* bytes_ = nullptr;
  uint64_t capacity_ = 0;
};

}  // namespace pakmill
