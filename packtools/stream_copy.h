// Copies a range of one file stream to the end of another. On Linux the kernel
// copies between the two files (copy_file_range, as cp does), so the bytes do
// not pass through this process; elsewhere, and where the kernel declines (other
// file systems, streams that are not files), they go through a buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace packformat {

inline constexpr size_t kBufferedPiece = size_t{4} << 20;

// Appends bytes [offset, offset + length) of `in` at the current position of
// `out`, which must be where the bytes written so far end. `buffer` is the
// scratch space of the buffered way, kept by the caller for its next copies: an
// empty one is made kBufferedPiece long when first needed, and a longer or
// shorter one sets the piece size. advance, when given, hears of every piece
// copied. Fails with one line in `error`.
bool CopyStreamRange(std::FILE* in, uint64_t offset, std::FILE* out, uint64_t length,
                     std::vector<uint8_t>& buffer, std::string& error,
                     const std::function<void(uint64_t bytes)>& advance = {});

}  // namespace packformat
