// A lookup index over a pack's directory: for every large directory, its
// children's name CRCs sorted, so that finding a name in a directory of tens
// of thousands of entries costs a few memory reads instead of a scan.
//
// The index answers exactly what the linear scan answers: the child of lowest
// index whose nameCrc matches, inside the directory's child range cut at the
// end of the directory. Damaged packs included: directories whose ranges
// overlap or repeat are indexed as they lie, up to a budget of one indexed
// child per entry, and every directory without a table is scanned as before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <duskrun/packformat/pack_format.h>

namespace packformat {

class PackIndex {
 public:
  // Directories with fewer children are scanned: a short scan is as fast as
  // the index and costs no memory.
  static constexpr uint32_t kSmallestIndexedDirectory = 16;

  // Builds the index over entries, replacing any earlier one. The entries'
  // nameCrc, flags of directories, childCount and firstChild must not change
  // while the index is used with them.
  void Build(std::span<const PackEntry> entries);

  // Whether the directory at directoryIndex has a table. When it has, found is
  // the first child in index order whose nameCrc is crc, or kNoEntry.
  bool FindChild(uint32_t directoryIndex, uint32_t crc, uint32_t& found) const;

  // Bytes the index holds on the heap.
  size_t MemoryBytes() const;

  // Children held in tables, for the memory figure per entry.
  size_t IndexedChildren() const { return children_.size(); }

 private:
  struct Child {
    uint32_t nameCrc;
    uint32_t index;  // the lowest index among the directory's children with this nameCrc
  };
  struct Table {
    uint32_t firstBucket;  // buckets_[firstBucket .. firstBucket + 2^bits] bound the bucket ranges
    uint32_t bucketShift;  // a crc falls in bucket crc >> bucketShift (64-bit shift; 32 means one bucket)
  };
  struct DirectoryTable {
    uint32_t directoryIndex;
    uint32_t table;
  };

  std::vector<Child> children_;                  // every table's children, sorted by nameCrc per table
  std::vector<uint32_t> buckets_;                // per table: 2^bits + 1 offsets into children_
  std::vector<Table> tables_;                    // one per distinct indexed child range
  std::vector<DirectoryTable> directoryTables_;  // sorted by directoryIndex
};

}  // namespace packformat
