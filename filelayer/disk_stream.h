// Positioning and reading on C streams with 64-bit positions, and the
// chunked-read rule of the File layer's disk reads.
#pragma once

#include <cstdint>
#include <cstdio>

#include <duskrun/filelayer/file_settings.h>

namespace filelayer {

// Bytes per chunk when a progress callback watches a disk read.
inline constexpr uint32_t kProgressChunkSize = 409600;

// Moves to position from the start. false when the stream refuses.
bool StreamSeek(std::FILE* stream, uint64_t position);

// The current position, or false when the stream cannot tell it.
bool StreamTell(std::FILE* stream, uint64_t* position);

// The stream's length: seek to the end, take the position, seek back to the
// start. false when any step fails.
bool StreamLength(std::FILE* stream, uint64_t* length);

// Reads length bytes to destination. Without a callback the bytes are read as
// one block; with one, in kProgressChunkSize chunks with a call of 1 before
// each. Every block must arrive whole; the first short one ends the read with
// false. Zero bytes succeed at once.
bool ReadChunked(std::FILE* stream, uint8_t* destination, uint64_t length, ProgressCallback progress);

}  // namespace filelayer
