// Finding an entry by path, and the bounds every reader checks before it
// touches a directory or a data range.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <duskrun/packformat/pack_format.h>
#include <duskrun/packformat/pack_problem.h>

namespace packformat {

inline constexpr uint32_t kNoEntry = 0xFFFFFFFFu;

class PackIndex;

// Index of the entry that path names, or kNoEntry. The path is relative to the
// root, '/'-separated and already lower-case; the empty path names the root, and
// a trailing '/' names the entry of the last component. The first sibling whose
// nameCrc matches wins. Children outside the directory are never visited, even
// when a damaged entry claims them. With an index built over entries, the
// directories it holds are searched through it, with the same result.
uint32_t FindEntry(std::span<const PackEntry> entries, std::string_view path,
                   const PackIndex* index = nullptr);

// The first child of directory, in index order, whose nameCrc is crc, or
// kNoEntry: the plain scan that an index must agree with.
uint32_t ScanChildren(std::span<const PackEntry> entries, const PackEntry& directory, uint32_t crc);

// Where header and directory stand against the file's real length.
enum class DirectoryFit { kFits, kHeaderTooShort, kDirectoryTooShort };
DirectoryFit CheckDirectoryFit(uint64_t fileLength, uint32_t entryCount);

// firstChild + childCount <= entryCount, computed without wrapping.
bool ChildRangeInside(const PackEntry& directory, uint64_t entryCount);

// dataOffset + length <= fileLength, computed without wrapping.
bool DataRangeInside(const PackEntry& file, uint32_t length, uint64_t fileLength);

// The number of bytes at dataOffset that some reader takes for a file entry:
// storedSize for a compressed one; for a stored one the larger of storedSize
// (covered by dataSum) and unpackedSize (what readers copy out).
uint32_t BytesReadFrom(const PackEntry& file);

// Every directory entry whose child range passes entryCount
// (kChildRangeOutside) and every file entry whose data range passes the end
// of the file (kDataRangeOutside), in entry order. Empty for a sound pack.
std::vector<PackProblem> FindDirectoryProblems(std::span<const PackEntry> entries, uint64_t fileLength);

}  // namespace packformat
