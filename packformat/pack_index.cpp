/*
 * Speeds up finding a child by name CRC in large directories. Build sorts the children of each
 * such directory by nameCrc and stores bucket offsets over them. FindChild finds the directory's
 * table by binary search, picks a bucket by the top bits of the CRC and searches only inside it.
 * Build must run again when the indexed fields change, and a directory without a table is left for
 * the caller to scan.
 */
#include "packformat/pack_index.h"

#include <algorithm>
#include <unordered_map>

#include "packformat/pack_tree.h"

namespace packformat {
namespace {

// Bucket bits for a table of count distinct CRCs: about two CRCs a bucket.
uint32_t BucketBits(size_t count) {
  // For 16 CRCs the loop stops at 3 bits, giving 8 buckets of about two. The limit of 24 keeps the
  // bucket array from growing past 2^24 + 1 offsets per table.
  uint32_t bits = 0;
  while (bits < 24 && (size_t{2} << bits) <= count / 2) ++bits;
  return bits;
}

}  // namespace

void PackIndex::Build(std::span<const PackEntry> entries) {
  children_.clear();
  buckets_.clear();
  tables_.clear();
  directoryTables_.clear();
  // Directories of a damaged pack may claim the same range many times over;
  // they share one table. Distinct overlapping ranges draw on the budget, and
  // a directory past it is scanned.
  std::unordered_map<uint64_t, uint32_t> tableOfRange;
  uint64_t budget = entries.size();
  std::vector<Child> table;
  for (uint32_t directory = 0; directory < entries.size(); ++directory) {
    const PackEntry& entry = entries[directory];
    if (!IsDirectory(entry)) continue;
    const uint64_t first = entry.firstChild;
    const uint64_t last = std::min<uint64_t>(first + entry.childCount, entries.size());
    // first >= last is tested first, because the unsigned subtraction would wrap for a range that
    // starts past the end.
    if (first >= last || last - first < kSmallestIndexedDirectory) continue;
    // Both ends go into one key: children 3 up to 20 give 0x0000000300000014.
    const uint64_t range = (first << 32) | last;
    const auto known = tableOfRange.find(range);
    if (known != tableOfRange.end()) {
      // Directories are visited in rising index order, so this vector ends up sorted as the binary
      // search in FindChild needs.
      directoryTables_.push_back({directory, known->second});
      continue;
    }
    if (last - first > budget) continue;
    budget -= last - first;

    table.clear();
    for (uint64_t child = first; child < last; ++child) {
      table.push_back({entries[child].nameCrc, static_cast<uint32_t>(child)});
    }
    // Equal CRCs keep index order, and only the first of them can be found.
    std::stable_sort(table.begin(), table.end(),
                     [](const Child& a, const Child& b) { return a.nameCrc < b.nameCrc; });
    table.erase(std::unique(table.begin(), table.end(),
                            [](const Child& a, const Child& b) { return a.nameCrc == b.nameCrc; }),
                table.end());

    const uint32_t bits = BucketBits(table.size());
    // With 0 bits the shift is 32, which is undefined on a 32-bit value, so CRCs are widened to 64
    // bits before shifting.
    const uint32_t shift = 32 - bits;
    const uint32_t base = static_cast<uint32_t>(children_.size());
    const Table made{static_cast<uint32_t>(buckets_.size()), shift};
    size_t at = 0;
    // Runs one step past the last bucket to store its end offset. With 3 bits the shift is 29, so
    // CRC 0x60000000 falls in bucket 3, between offsets 3 and 4.
    for (uint64_t bucket = 0; bucket <= (uint64_t{1} << bits); ++bucket) {
      while (at < table.size() && (uint64_t{table[at].nameCrc} >> shift) < bucket) ++at;
      buckets_.push_back(base + static_cast<uint32_t>(at));
    }
    children_.insert(children_.end(), table.begin(), table.end());
    const uint32_t tableNumber = static_cast<uint32_t>(tables_.size());
    tables_.push_back(made);
    tableOfRange.emplace(range, tableNumber);
    directoryTables_.push_back({directory, tableNumber});
  }
  children_.shrink_to_fit();
  buckets_.shrink_to_fit();
  tables_.shrink_to_fit();
  directoryTables_.shrink_to_fit();
}

bool PackIndex::FindChild(uint32_t directoryIndex, uint32_t crc, uint32_t& found) const {
  const auto directory = std::lower_bound(
      directoryTables_.begin(), directoryTables_.end(), directoryIndex,
      [](const DirectoryTable& item, uint32_t wanted) { return item.directoryIndex < wanted; });
  // found is left untouched here; the caller may read it only after a true result.
  if (directory == directoryTables_.end() || directory->directoryIndex != directoryIndex) return false;
  const Table& table = tables_[directory->table];
  const size_t bucket = table.firstBucket + static_cast<size_t>(uint64_t{crc} >> table.bucketShift);
  const Child* begin = children_.data() + buckets_[bucket];
  const Child* end = children_.data() + buckets_[bucket + 1];
  const Child* child = std::lower_bound(
      begin, end, crc, [](const Child& item, uint32_t wanted) { return item.nameCrc < wanted; });
  // kNoEntry together with true means that the table covers the whole child range and the name is
  // absent, so no scan is needed.
  found = child != end && child->nameCrc == crc ? child->index : kNoEntry;
  return true;
}

size_t PackIndex::MemoryBytes() const {
  // Capacities are counted rather than sizes, since shrink_to_fit is only a request and may leave
  // spare room.
  return children_.capacity() * sizeof(Child) + buckets_.capacity() * sizeof(uint32_t) +
         tables_.capacity() * sizeof(Table) + directoryTables_.capacity() * sizeof(DirectoryTable);
}

}  // namespace packformat
