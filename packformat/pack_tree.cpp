/*
 * Looks up entries by path and checks the ranges that entries claim. A lookup starts at entry 0
 * and goes down one path component at a time, asking the index first, if there is one, and
 * scanning the children otherwise. The range checks add in 64 bits, so sums of large 32-bit fields
 * do not wrap round to small values.
 */
#include "packformat/pack_tree.h"

#include <algorithm>

#include "packformat/checksums.h"
#include "packformat/pack_index.h"

namespace packformat {

uint32_t ScanChildren(std::span<const PackEntry> entries, const PackEntry& directory, uint32_t crc) {
  const uint64_t first = directory.firstChild;
  // A firstChild of 0xFFFFFFFF with two children gives 0x100000001, cut to the entry count; first
  // then lies past last and the loop does not run.
  const uint64_t last = std::min<uint64_t>(first + directory.childCount, entries.size());
  for (uint64_t child = first; child < last; ++child) {
    if (entries[child].nameCrc == crc) return static_cast<uint32_t>(child);
  }
  return kNoEntry;
}

uint32_t FindEntry(std::span<const PackEntry> entries, std::string_view path, const PackIndex* index) {
  if (entries.empty()) return kNoEntry;
  uint32_t current = 0;
  size_t position = 0;
  // Each round moves position forward by at least one byte, so the walk ends even when a directory
  // lists itself as a child.
  while (position < path.size()) {
    const PackEntry& directory = entries[current];
    if (!IsDirectory(directory) || directory.childCount == 0) return kNoEntry;
    const size_t slash = path.find('/', position);
    const size_t end = slash == std::string_view::npos ? path.size() : slash;
    const std::string_view component = path.substr(position, end - position);
    const uint32_t crc = Crc32(component.data(), component.size());
    uint32_t found = kNoEntry;
    // False from FindChild means the index has no table for this directory, not that the child is
    // missing.
    if (index == nullptr || !index->FindChild(current, crc, found))
      found = ScanChildren(entries, directory, crc);
    // Catches kNoEntry, which is larger than any index here, before the value is used as a
    // subscript.
    if (found >= entries.size()) return kNoEntry;
    current = found;
    // For "textures/" position becomes 9, the path's length, so the loop ends on textures itself.
    position = slash == std::string_view::npos ? path.size() : slash + 1;
  }
  return current;
}

DirectoryFit CheckDirectoryFit(uint64_t fileLength, uint32_t entryCount) {
  if (fileLength < kHeaderSize) return DirectoryFit::kHeaderTooShort;
  if (fileLength < DirectoryEnd(entryCount)) return DirectoryFit::kDirectoryTooShort;
  return DirectoryFit::kFits;
}

bool ChildRangeInside(const PackEntry& directory, uint64_t entryCount) {
  return uint64_t{directory.firstChild} + directory.childCount <= entryCount;
}

bool DataRangeInside(const PackEntry& file, uint32_t length, uint64_t fileLength) {
  return uint64_t{file.dataOffset} + length <= fileLength;
}

uint32_t BytesReadFrom(const PackEntry& file) {
  if (IsCompressed(file)) return file.storedSize;
  return std::max(file.storedSize, file.unpackedSize);
}

std::vector<PackProblem> FindDirectoryProblems(std::span<const PackEntry> entries, uint64_t fileLength) {
  std::vector<PackProblem> problems;
  for (uint32_t i = 0; i < entries.size(); ++i) {
    const PackEntry& entry = entries[i];
    if (IsDirectory(entry)) {
      if (!ChildRangeInside(entry, entries.size()))
        problems.push_back({PackProblemCode::kChildRangeOutside, i});
    } else if (!DataRangeInside(entry, BytesReadFrom(entry), fileLength)) {
      problems.push_back({PackProblemCode::kDataRangeOutside, i});
    }
  }
  return problems;
}

}  // namespace packformat
