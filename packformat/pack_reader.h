// The one front door for packs: reads a pack's header and directory and says
// what is wrong with them, as codes. The File layer's mount and every tool
// command read packs through it, so one pack gives the same problems
// everywhere. The source is anything that reads bytes at an offset: a file the
// engine opened, a stream, or a pack in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <duskrun/packformat/pack_format.h>
#include <duskrun/packformat/pack_problem.h>

namespace packformat {

// Reads length bytes at offset into bytes; false when the source cannot.
// The reader never asks for bytes past the file's length.
using PackReadAt = std::function<bool(uint64_t offset, uint8_t* bytes, size_t length)>;

struct PackDirectory {
  PackHeader header{};  // as stored; all zero when the file is shorter than a header
  // The bytes read from the start of the file: header and directory; only the
  // header when the directory does not fit; what there is of a header when
  // not even that does.
  std::vector<uint8_t> head;
  std::vector<PackEntry> entries;     // every entry, once header and directory fit
  std::vector<PackProblem> problems;  // empty for a pack the game mounts
};

// Reads the header and directory of a file of fileLength bytes and checks, in
// this order, what the game's mount checks: the header fits in the file, the
// directory fits, there is an entry 0, directoryCrc matches, entry 0 is a
// directory, and every child range (FindDirectoryProblems) lies inside the
// directory and every data range inside the file. A header or directory that
// does not fit ends the checks. Reads nothing outside the file. False only
// when readAt fails (directory is then incomplete).
bool ReadPackDirectory(uint64_t fileLength, const PackReadAt& readAt, PackDirectory& directory);

// The same for a pack held in memory.
PackDirectory ReadPackDirectory(std::span<const uint8_t> pack);

}  // namespace packformat
