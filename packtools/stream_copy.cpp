/*
 * Appends a range of one stream to another, on Linux by copy_file_range first and otherwise by
 * reading and writing through the caller's buffer. CopyStreamRange chooses: done and failed are
 * final, and only a decline leads on to the buffer. A decline is given before the kernel has
 * copied anything, so the second way can start at the beginning without doubling bytes.
 */
#include "packtools/stream_copy.h"

#include <algorithm>
#include <cerrno>

#include "packformat/stream_position.h"
#include "packtools/system_reason.h"

#ifdef __linux__
#include <unistd.h>
#endif

namespace packformat {
namespace {

bool CopyThroughBuffer(std::FILE* in, uint64_t offset, std::FILE* out, uint64_t length,
                       std::vector<uint8_t>& buffer, std::string& error,
                       const std::function<void(uint64_t bytes)>& advance) {
  // An empty range succeeds without moving the input or filling the buffer.
  if (length == 0) return true;
  if (SeekStream(in, static_cast<int64_t>(offset), SEEK_SET) != 0) {
    error = WithSystemReason("cannot seek in the pack", errno);
    return false;
  }
  if (buffer.empty()) buffer.resize(kBufferedPiece);
  for (uint64_t left = length; left > 0;) {
    // With a 4 MiB buffer, 10 MiB go as 4, 4 and 2.
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(left, buffer.size()));
    if (std::fread(buffer.data(), 1, piece, in) != piece) {
      error = ReadFailure("cannot read the pack", in);
      return false;
    }
    // Cleared so that a reason left by an earlier call is not blamed for a short write; with 0 the
    // message carries no reason.
    errno = 0;
    if (std::fwrite(buffer.data(), 1, piece, out) != piece) {
      error = WithSystemReason("cannot write the new pack", errno);
      return false;
    }
    left -= piece;
    if (advance) advance(piece);
  }
  return true;
}

#ifdef __linux__
enum class KernelCopy { kDone, kDeclined, kFailed };

// The kernel's copy, piece by piece so that progress is heard of. Declines
// where the kernel cannot copy between these two; it finds that out on the
// first piece, before anything is copied, so the buffered way can take over.
KernelCopy CopyInKernel(std::FILE* in, uint64_t offset, std::FILE* out, uint64_t length, std::string& error,
                        const std::function<void(uint64_t bytes)>& advance) {
  constexpr uint64_t kPiece = uint64_t{64} << 20;
  const int inFd = ::fileno(in);
  const int outFd = ::fileno(out);
  // Bytes still held by the stream must reach the file first, or the kernel's copy would land
  // before them. A stream over memory has no descriptor and declines here.
  if (inFd < 0 || outFd < 0 || std::fflush(out) != 0) return KernelCopy::kDeclined;
  const int64_t outStart = TellStream(out);
  if (outStart < 0) return KernelCopy::kDeclined;
  // The kernel advances these two offsets and leaves the descriptors' own positions alone, hence
  // the seek at the end.
  auto inOffset = static_cast<off64_t>(offset);
  auto outOffset = static_cast<off64_t>(outStart);
  for (uint64_t left = length; left > 0;) {
    const ssize_t copied =
        ::copy_file_range(inFd, &inOffset, outFd, &outOffset, static_cast<size_t>(std::min(left, kPiece)), 0);
    if (copied < 0 && errno == EINTR) continue;
    // An unmoved output offset means that nothing has been copied yet; a later error is a failure.
    if (copied < 0 && outOffset == outStart) return KernelCopy::kDeclined;
    // Zero with bytes still left means that the input has ended, even on the first piece.
    if (copied <= 0) {
      error = copied == 0 ? "cannot read the pack: the file ends early"
                          : WithSystemReason("cannot copy into the new pack", errno);
      return KernelCopy::kFailed;
    }
    left -= static_cast<uint64_t>(copied);
    if (advance) advance(static_cast<uint64_t>(copied));
  }
  // The stream goes on writing where the kernel stopped.
  if (SeekStream(out, outOffset, SEEK_SET) != 0) {
    error = WithSystemReason("cannot write the new pack", errno);
    return KernelCopy::kFailed;
  }
  return KernelCopy::kDone;
}
#endif

}  // namespace

bool CopyStreamRange(std::FILE* in, uint64_t offset, std::FILE* out, uint64_t length,
                     std::vector<uint8_t>& buffer, std::string& error,
                     const std::function<void(uint64_t bytes)>& advance) {
#ifdef __linux__
  switch (CopyInKernel(in, offset, out, length, error, advance)) {
    case KernelCopy::kDone:
      return true;
    case KernelCopy::kFailed:
      return false;
    case KernelCopy::kDeclined:
      break;
  }
#endif
  return CopyThroughBuffer(in, offset, out, length, buffer, error, advance);
}

}  // namespace packformat
