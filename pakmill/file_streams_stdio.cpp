#include "pakmill/file_streams_stdio.h"

#include <cstdint>
#include <cstdio>

#include "packformat/stream_position.h"

namespace pakmill {
namespace {

constexpr size_t kWritePiece = size_t{1} << 20;

class StdioFileStream final : public FileStream {
 public:
  StdioFileStream(std::FILE* file, size_t writePiece) : file_(file), writePiece_(writePiece) {}
  ~StdioFileStream() override { Close(); }

  size_t Read(void* bytes, size_t length) override { return std::fread(bytes, 1, length, file_); }

  // One call writes the whole block; it reaches the system in pieces of at
  // most writePiece_ bytes (see Open).
  bool Write(const void* bytes, size_t length) override {
    const auto* next = static_cast<const uint8_t*>(bytes);
    bool complete = true;
    for (size_t left = length; left > 0 && complete;) {
      const size_t piece = left < writePiece_ ? left : writePiece_;
      complete = std::fwrite(next, 1, piece, file_) == piece;
      next += piece;
      left -= piece;
    }
    return std::fflush(file_) == 0 && complete;
  }

  bool SeekTo(uint64_t offset) override {
    return offset <= INT64_MAX && packformat::SeekStream(file_, static_cast<int64_t>(offset), SEEK_SET) == 0;
  }

  bool SeekToEnd() override { return packformat::SeekStream(file_, 0, SEEK_END) == 0; }

  int64_t Position() override { return packformat::TellStream(file_); }

  bool Close() override {
    if (file_ == nullptr) return true;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed;
  }

 private:
  std::FILE* file_;
  size_t writePiece_;
};

const char* ModeText(FileMode mode) {
  switch (mode) {
    case FileMode::kRead:
      return "rb";
    case FileMode::kWrite:
      return "wb";
    case FileMode::kReadWrite:
      return "r+b";
  }
  return "rb";
}

}  // namespace

std::unique_ptr<FileStream> StdioFileStreams::Open(const char* path, FileMode mode) {
  std::FILE* file = std::fopen(path, ModeText(mode));
  if (file == nullptr) return nullptr;
  if (mode != FileMode::kReadWrite) {
    // Expanded files are written whole, and a single write of many megabytes
    // costs several times more system time than the same bytes in 1 MiB
    // pieces, varying widely from run to run.
    return std::make_unique<StdioFileStream>(file, kWritePiece);
  }
  // The pack that group rewrites: unbuffered, and every Write is one write to
  // the system, so that the new directory reaches the file in one step and a
  // run killed part-way leaves the old directory or the new one whole, torn
  // only when the kill lands inside that one write. Group appends its data in
  // pieces that need no stdio buffer.
  std::setvbuf(file, nullptr, _IONBF, 0);
  return std::make_unique<StdioFileStream>(file, SIZE_MAX);
}

}  // namespace pakmill
