#include "tools/pakforge/content/pack_diff.h"

#include <algorithm>
#include <map>

#include "packformat/pack_tree.h"
#include "tools/pakforge/content/entry_contents.h"

namespace pakforge {
namespace {

using packformat::kNoEntry;
using packformat::PackEntry;

// The key of an entry: the name CRC of each component from the root, with
// the number of earlier siblings of the same CRC after each (so twins pair in
// order). An entry no directory reaches gets {index} after a marker that no
// CRC chain starts with.
using EntryKey = std::vector<uint64_t>;
constexpr uint64_t kUnreachedMarker = uint64_t{1} << 40;

std::map<EntryKey, uint32_t> KeyEntries(std::span<const PackEntry> entries) {
  std::vector<EntryKey> keys(entries.size());
  std::vector<bool> reached(entries.size(), false);
  std::vector<uint32_t> pending = {0};
  reached[0] = true;
  while (!pending.empty()) {
    const uint32_t folder = pending.back();
    pending.pop_back();
    const PackEntry& entry = entries[folder];
    if (!IsDirectory(entry) || !packformat::ChildRangeInside(entry, entries.size())) continue;
    std::map<uint32_t, uint64_t> seen;
    for (uint32_t child = entry.firstChild; child < entry.firstChild + entry.childCount; ++child) {
      if (reached[child]) continue;  // a damaged tree that reaches an entry twice
      reached[child] = true;
      keys[child] = keys[folder];
      keys[child].push_back(entries[child].nameCrc);
      keys[child].push_back(seen[entries[child].nameCrc]++);
      pending.push_back(child);
    }
  }
  std::map<EntryKey, uint32_t> byKey;
  for (uint32_t i = 0; i < entries.size(); ++i) {
    if (!reached[i]) keys[i] = {kUnreachedMarker, i};
    byKey.emplace(keys[i], i);
  }
  return byKey;
}

bool SameContents(const PackInput& a, const PackEntry& ea, const PackInput& b, const PackEntry& eb) {
  if (ea.unpackedSize != eb.unpackedSize) return false;
  // Equal stored bytes of the same form are equal contents, without decoding.
  const uint32_t lengthA = packformat::IsCompressed(ea) ? ea.storedSize : ea.unpackedSize;
  if (ea.flags == eb.flags && ea.storedSize == eb.storedSize && ea.dataSum == eb.dataSum &&
      packformat::DataRangeInside(ea, lengthA, a.bytes().size()) &&
      packformat::DataRangeInside(eb, lengthA, b.bytes().size()) &&
      std::equal(a.bytes().begin() + ea.dataOffset, a.bytes().begin() + ea.dataOffset + lengthA,
                 b.bytes().begin() + eb.dataOffset)) {
    return true;
  }
  std::vector<uint8_t> decodedA;
  std::vector<uint8_t> decodedB;
  std::span<const uint8_t> contentsA;
  std::span<const uint8_t> contentsB;
  // A stream that does not decode differs from everything.
  if (!EntryContents(a.bytes(), ea, decodedA, contentsA) ||
      !EntryContents(b.bytes(), eb, decodedB, contentsB)) {
    return false;
  }
  return std::equal(contentsA.begin(), contentsA.end(), contentsB.begin(), contentsB.end());
}

bool Differs(const PackInput& a, uint32_t ia, const PackInput& b, uint32_t ib) {
  const PackEntry& ea = a.entries[ia];
  const PackEntry& eb = b.entries[ib];
  if (IsDirectory(ea) != IsDirectory(eb)) return true;
  if (IsDirectory(ea)) return false;  // its children speak for it
  const bool same = SameContents(a, ea, b, eb);
  a.Release(ea);
  b.Release(eb);
  return !same;
}

}  // namespace

std::vector<DiffRow> DiffPacks(const PackInput& a, const PackInput& b) {
  const std::map<EntryKey, uint32_t> keysA = KeyEntries(a.entries);
  const std::map<EntryKey, uint32_t> keysB = KeyEntries(b.entries);
  std::vector<DiffRow> rows;
  for (const auto& [key, ib] : keysB) {
    const auto found = keysA.find(key);
    if (found == keysA.end()) {
      rows.push_back({DiffChange::kAdded, kNoEntry, ib, {}, b.entries[ib]});
    } else if (Differs(a, found->second, b, ib)) {
      rows.push_back({DiffChange::kChanged, found->second, ib, a.entries[found->second], b.entries[ib]});
    }
  }
  for (const auto& [key, ia] : keysA) {
    if (!keysB.contains(key)) rows.push_back({DiffChange::kRemoved, ia, kNoEntry, a.entries[ia], {}});
  }
  const auto order = [](const DiffRow& row) {
    return row.indexB != kNoEntry ? std::pair{0, row.indexB} : std::pair{1, row.indexA};
  };
  std::sort(rows.begin(), rows.end(),
            [&](const DiffRow& x, const DiffRow& y) { return order(x) < order(y); });
  return rows;
}

}  // namespace pakforge
