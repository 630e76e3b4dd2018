// libFuzzer target: the bounds checks and the path-to-entry walk over an
// arbitrary directory, with arbitrary paths.
//
// Input: a u16 (little-endian) length of the paths block, the paths block
// ('\n'-separated, relative to the root), then the pack bytes.
//
// What must hold: the walk never leaves the directory it was given, answers
// the root for the empty path, and any entry it finds carries the nameCrc of
// the path's last component and is a child of a directory in range; the bounds
// checks agree with the arithmetic they stand for.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "packformat/checksums.h"
#include "packformat/pack_format.h"
#include "packformat/pack_tree.h"

namespace {

using namespace packformat;

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_pack_tree: %s\n", what);
  std::abort();
}

// Whether some directory in entries lists index among its children, within
// the directory's bounds.
bool ListedByDirectory(std::span<const PackEntry> entries, uint32_t index) {
  for (const PackEntry& directory : entries) {
    if (!IsDirectory(directory)) continue;
    const uint64_t first = directory.firstChild;
    if (index >= first && index < first + directory.childCount) return true;
  }
  return false;
}

void CheckWalk(std::span<const PackEntry> entries, std::string_view path) {
  const uint32_t found = FindEntry(entries, path);
  if (entries.empty()) {
    Require(found == kNoEntry, "an entry found in an empty directory");
    return;
  }
  if (path.empty()) {
    Require(found == 0, "the empty path does not name the root");
    return;
  }
  if (found == kNoEntry) return;
  Require(found < entries.size(), "the walk left the directory");
  Require(ListedByDirectory(entries, found), "the walk found an entry no directory lists");
  std::string_view last = path;
  if (!last.empty() && last.back() == '/') last.remove_suffix(1);
  last = last.substr(last.rfind('/') == std::string_view::npos ? 0 : last.rfind('/') + 1);
  Require(entries[found].nameCrc == Crc32(last.data(), last.size()), "the entry found has another name");
}

void CheckBounds(std::span<const uint8_t> pack, std::span<const PackEntry> entries) {
  const std::vector<PackProblem> problems = FindDirectoryProblems(entries, pack.size());
  size_t next = 0;
  for (uint32_t i = 0; i < entries.size(); ++i) {
    const PackEntry& entry = entries[i];
    const bool bad = IsDirectory(entry) ? uint64_t{entry.firstChild} + entry.childCount > entries.size()
                                        : uint64_t{entry.dataOffset} + BytesReadFrom(entry) > pack.size();
    const bool reported = next < problems.size() && problems[next].entryIndex == i;
    Require(bad == reported, "a range problem reported wrongly");
    if (reported) {
      const PackProblemCode code =
          IsDirectory(entry) ? PackProblemCode::kChildRangeOutside : PackProblemCode::kDataRangeOutside;
      Require(problems[next].code == code, "a range problem reported with another code");
      ++next;
    }
  }
  Require(next == problems.size(), "a problem reported out of order");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t pathsLength = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
  const std::string_view paths(reinterpret_cast<const char*>(data + 2), pathsLength);
  const std::span<const uint8_t> pack(data + 2 + pathsLength, size - 2 - pathsLength);

  const uint32_t entryCount = pack.size() >= kHeaderSize ? DecodeHeader(pack.data()).entryCount : 0;
  const DirectoryFit fit = CheckDirectoryFit(pack.size(), entryCount);
  Require(
      (fit == DirectoryFit::kFits) == (pack.size() >= kHeaderSize && DirectoryEnd(entryCount) <= pack.size()),
      "the directory fit is wrong");
  // Every whole entry after the header, whatever entryCount says: the walk and
  // the checks must stay inside whatever they are given.
  const std::vector<PackEntry> entries =
      pack.size() > kHeaderSize ? DecodeEntries(pack.subspan(kHeaderSize)) : std::vector<PackEntry>{};
  CheckBounds(pack, entries);
  for (size_t start = 0; start <= paths.size();) {
    const size_t end = std::min(paths.find('\n', start), paths.size());
    CheckWalk(entries, paths.substr(start, end - start));
    start = end + 1;
  }
  return 0;
}
