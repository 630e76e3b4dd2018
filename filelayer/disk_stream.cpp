/*
 * Puts true-or-false results and unsigned 64-bit positions over the seek, tell and read calls of a
 * C stream. StreamLength gets its answer through StreamTell and leaves the stream at the start, so
 * a position the caller still needs must be saved first.
 */
#include "filelayer/disk_stream.h"

#include <algorithm>

#include "packformat/stream_position.h"

namespace filelayer {
namespace {

bool ReadBlock(std::FILE* stream, uint8_t* destination, size_t length) {
  return std::fread(destination, 1, length, stream) == length;
}

}  // namespace

bool StreamSeek(std::FILE* stream, uint64_t position) {
  // Seeking takes a signed offset, so a larger position would turn negative in the cast.
  if (position > static_cast<uint64_t>(INT64_MAX)) return false;
  return packformat::SeekStream(stream, static_cast<int64_t>(position), SEEK_SET) == 0;
}

bool StreamTell(std::FILE* stream, uint64_t* position) {
  const int64_t at = packformat::TellStream(stream);
  if (at < 0) return false;
  *position = static_cast<uint64_t>(at);
  return true;
}

bool StreamLength(std::FILE* stream, uint64_t* length) {
  if (packformat::SeekStream(stream, 0, SEEK_END) != 0) return false;
  if (!StreamTell(stream, length)) return false;
  return packformat::SeekStream(stream, 0, SEEK_SET) == 0;
}

bool ReadChunked(std::FILE* stream, uint8_t* destination, uint64_t length, ProgressCallback progress) {
  if (length > SIZE_MAX) return false;
  if (!progress) return length == 0 || ReadBlock(stream, destination, static_cast<size_t>(length));
  for (uint64_t done = 0; done < length;) {
    // The last chunk is the remainder: 1,000,000 bytes arrive as 409,600, 409,600 and 180,800.
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(kProgressChunkSize, length - done));
    progress(1);
    if (!ReadBlock(stream, destination + done, chunk)) return false;
    done += chunk;
  }
  return true;
}

}  // namespace filelayer
