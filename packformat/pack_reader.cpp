/*
 * Reads a pack's header and directory through a callback and collects faults as a list of
 * problems. The work goes in stages: header, fit against the file's length, entries, checksum,
 * then ranges. A missing header or directory ends it early but still returns true, since false is
 * kept for a failed read. The in-memory overload runs the same code with a callback that copies
 * from the span.
 */
#include "packformat/pack_reader.h"

#include <cstring>

#include "packformat/checksums.h"
#include "packformat/pack_tree.h"

namespace packformat {

bool ReadPackDirectory(uint64_t fileLength, const PackReadAt& readAt, PackDirectory& directory) {
  directory = PackDirectory{};
  std::vector<uint8_t>& head = directory.head;
  std::vector<PackProblem>& problems = directory.problems;
  if (fileLength < kHeaderSize) {
    problems.push_back({PackProblemCode::kHeaderTooShort, 0, kHeaderSize, fileLength});
    // What there is of a header still tells another archive's signature; the
    // length alone decides the problem, so a failed read only leaves it out.
    head.resize(static_cast<size_t>(fileLength));
    // A failed read clears the buffer, so its zero fill is not taken for bytes of the file.
    if (!head.empty() && !readAt(0, head.data(), head.size())) head.clear();
    return true;
  }
  head.resize(kHeaderSize);
  if (!readAt(0, head.data(), kHeaderSize)) return false;
  directory.header = DecodeHeader(head.data());
  const uint32_t entryCount = directory.header.entryCount;
  // Must come before the resize below: an entryCount of 0xFFFFFFFF would otherwise ask for about
  // 96 GiB.
  if (CheckDirectoryFit(fileLength, entryCount) != DirectoryFit::kFits) {
    problems.push_back({PackProblemCode::kDirectoryTooShort, 0, DirectoryEnd(entryCount), fileLength});
    return true;
  }
  // The fit check bounds the directory by the file's length.
  head.resize(static_cast<size_t>(DirectoryEnd(entryCount)));
  // The resize kept the 16 header bytes, so the read continues behind them. With entryCount 0
  // nothing is left to read.
  const size_t directoryLength = head.size() - kHeaderSize;
  if (directoryLength != 0 && !readAt(kHeaderSize, head.data() + kHeaderSize, directoryLength)) return false;
  directory.entries = DecodeEntries(std::span(head).subspan(kHeaderSize));
  if (directory.entries.empty()) problems.push_back({PackProblemCode::kNoRootDirectory});
  const uint32_t crc = Crc32(head.data() + kHeaderSize, directoryLength);
  if (crc != directory.header.directoryCrc)
    problems.push_back({PackProblemCode::kDirectoryCrcMismatch, 0, directory.header.directoryCrc, crc});
  // Excludes the empty case reported above, so a missing root is listed once.
  if (!directory.entries.empty() && !IsDirectory(directory.entries[0]))
    problems.push_back({PackProblemCode::kNoRootDirectory});
  for (const PackProblem& range : FindDirectoryProblems(directory.entries, fileLength))
    problems.push_back(range);
  return true;
}

PackDirectory ReadPackDirectory(std::span<const uint8_t> pack) {
  PackDirectory directory;
  ReadPackDirectory(
      pack.size(),
      [&](uint64_t offset, uint8_t* bytes, size_t length) {
        // Stays inside the span because the length passed above is pack.size().
        std::memcpy(bytes, pack.data() + offset, length);
        return true;
      },
      directory);
  return directory;
}

}  // namespace packformat
