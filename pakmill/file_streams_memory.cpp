/*
 * Implements streams that work directly on the byte vectors in the owner's map, each with its own
 * position. The failure settings are looked up in the owner on every read and write, so a test can
 * change them while a stream is open.
 */
#include "pakmill/file_streams_memory.h"

#include <algorithm>
#include <cstring>

namespace pakmill {
namespace {

class MemoryFileStream final : public FileStream {
 public:
  MemoryFileStream(MemoryFileStreams& owner, std::string path, std::vector<uint8_t>& file)
      : owner_(owner), path_(std::move(path)), file_(file) {}

  size_t Read(void* bytes, size_t length) override {
    const auto failing = owner_.readFailsAt.find(path_);
    const uint64_t end = failing == owner_.readFailsAt.end()
                             ? file_.size()
                             : std::min<uint64_t>(failing->second, file_.size());
    // A position may lie past the end after a seek; returning here also keeps the unsigned
    // subtraction below from wrapping.
    if (position_ >= end) return 0;
    const size_t count = static_cast<size_t>(std::min<uint64_t>(length, end - position_));
    std::memcpy(bytes, file_.data() + position_, count);
    position_ += count;
    return count;
  }

  bool Write(const void* bytes, size_t length) override {
    // An unset refuseWrite must not be called, as an empty std::function throws.
    const bool refused = owner_.refuseWrite && owner_.refuseWrite(path_, position_, length);
    size_t count = refused ? length / 2 : length;
    if (owner_.bytesUntilKill) {
      // The kill limit cuts what is stored but not the result: with 3 bytes left, a write of 5
      // stores 3 and still returns true.
      count = static_cast<size_t>(std::min<uint64_t>(count, *owner_.bytesUntilKill));
      *owner_.bytesUntilKill -= count;
    }
    // Grows the file only when the write passes its end; a gap left by a seek is filled with
    // zeros.
    if (file_.size() < position_ + count) file_.resize(position_ + count);
    if (count > 0) std::memcpy(file_.data() + position_, bytes, count);
    position_ += count;
    return !refused;
  }

  bool SeekTo(uint64_t offset) override {
    position_ = offset;
    return true;
  }

  bool SeekToEnd() override {
    position_ = file_.size();
    return true;
  }

  int64_t Position() override { return static_cast<int64_t>(position_); }

  bool Close() override { return true; }

 private:
  MemoryFileStreams& owner_;
  std::string path_;
  // Refers to a vector inside the owner's map. Adding other files does not move it, but erasing
  // this one would leave the reference dangling.
  std::vector<uint8_t>& file_;
  uint64_t position_ = 0;
};

}  // namespace

std::unique_ptr<FileStream> MemoryFileStreams::Open(const char* path, FileMode mode) {
  if (unopenable.count(path) != 0) return nullptr;
  auto found = files.find(path);
  if (mode == FileMode::kWrite) {
    std::vector<uint8_t>& file = files[path];
    file.clear();
    return std::make_unique<MemoryFileStream>(*this, path, file);
  }
  if (found == files.end()) return nullptr;
  return std::make_unique<MemoryFileStream>(*this, path, found->second);
}

}  // namespace pakmill
