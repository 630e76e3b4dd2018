// 64-bit positions on C file streams, so that packs and data files of 2 GiB or
// more are sought and measured correctly: the C runtime of Windows keeps long
// at 32 bits and gives its 64-bit calls their own names.
#pragma once

#include <cstdint>
#include <cstdio>

namespace packformat {

// fseek with a 64-bit offset; 0 on success, as fseek.
inline int SeekStream(std::FILE* stream, int64_t offset, int origin) {
#ifdef _WIN32
  return _fseeki64(stream, offset, origin);
#else
  return fseeko(stream, static_cast<off_t>(offset), origin);
#endif
}

// ftell as a 64-bit value; -1 on failure, as ftell.
inline int64_t TellStream(std::FILE* stream) {
#ifdef _WIN32
  return _ftelli64(stream);
#else
  return ftello(stream);
#endif
}

}  // namespace packformat
