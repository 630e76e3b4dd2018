#include "packformat/pack_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "packformat/checksums.h"
#include "packformat/pack_tree.h"

namespace packformat {
namespace {

PackEntry Directory(uint32_t nameCrc, uint32_t firstChild, uint32_t childCount) {
  PackEntry entry{};
  entry.nameCrc = nameCrc;
  entry.flags = kFlagDirectory;
  entry.firstChild = firstChild;
  entry.childCount = childCount;
  return entry;
}

PackEntry File(uint32_t nameCrc) {
  PackEntry entry{};
  entry.nameCrc = nameCrc;
  return entry;
}

// For every directory and every CRC in crcs, the index finds what the scan
// finds, and a directory without a table is left to the scan.
void ExpectChildSearchAgrees(const std::vector<PackEntry>& entries, const std::vector<uint32_t>& crcs,
                             const char* what) {
  PackIndex index;
  index.Build(entries);
  size_t indexedDirectories = 0;
  for (uint32_t directory = 0; directory < entries.size(); ++directory) {
    if (!IsDirectory(entries[directory])) continue;
    for (uint32_t crc : crcs) {
      uint32_t found = 0;
      if (!index.FindChild(directory, crc, found)) break;
      ASSERT_EQ(found, ScanChildren(entries, entries[directory], crc))
          << what << ": directory " << directory << ", crc " << crc;
    }
    uint32_t unused = 0;
    indexedDirectories += index.FindChild(directory, 0, unused);
  }
  // However the ranges overlap, the tables hold at most one child per entry.
  EXPECT_LE(index.IndexedChildren(), entries.size()) << what;
  EXPECT_GT(indexedDirectories, 0u) << what << ": nothing was indexed, so nothing was compared";
}

std::vector<uint32_t> CrcsOf(const std::vector<PackEntry>& entries) {
  std::vector<uint32_t> crcs;
  crcs.reserve(entries.size());
  for (const PackEntry& entry : entries) crcs.push_back(entry.nameCrc);
  return crcs;
}

// Packs that are hard on an index: equal CRCs, CRCs that all fall into one
// bucket or sit at the ends of the range, repeated and overlapping child
// ranges, ranges cut at the end of the directory, and a root among its own
// children.
TEST(PackIndexTest, AdversarialDirectoriesGiveTheScanResult) {
  struct Case {
    const char* name;
    std::vector<PackEntry> entries;
    std::vector<uint32_t> extraCrcs;  // looked up besides the entries' own
  };
  std::vector<Case> cases;
  {
    // 4,000 children that all share one CRC, bar every 500th.
    std::vector<PackEntry> entries{Directory(0, 1, 4000)};
    for (uint32_t i = 1; i <= 4000; ++i) entries.push_back(File(i % 500 == 0 ? i : 77));
    cases.push_back({"equal CRCs", entries, {78, 0}});
  }
  {
    // Every CRC in the lowest bucket, then every CRC in the highest, and the
    // extreme values themselves.
    std::vector<PackEntry> entries{Directory(0, 1, 3000)};
    for (uint32_t i = 1; i <= 1500; ++i) entries.push_back(File(i * 3));
    for (uint32_t i = 1; i <= 1498; ++i) entries.push_back(File(0xFFFFFFFFu - i * 5));
    entries.push_back(File(0));
    entries.push_back(File(0xFFFFFFFFu));
    cases.push_back({"clustered CRCs", entries, {1, 2, 0xFFFFFFFEu, 0x80000000u}});
  }
  {
    // 3,000 directories that all claim the whole directory, the root included.
    std::vector<PackEntry> entries;
    for (uint32_t i = 0; i < 3000; ++i) entries.push_back(Directory(i % 7, 0, 3000));
    cases.push_back({"one range claimed by every directory", entries, {8}});
  }
  {
    // Ranges that overlap by all but one entry: far more children than entries.
    std::vector<PackEntry> entries;
    for (uint32_t i = 0; i < 2000; ++i) entries.push_back(Directory(i % 13, i, 2000));
    for (uint32_t i = 0; i < 2000; ++i) entries.push_back(File(i % 11));
    cases.push_back({"overlapping ranges", entries, {14}});
  }
  {
    // A range that passes the end, and one that starts past it.
    std::vector<PackEntry> entries{Directory(0, 1, 0xFFFFFFFFu), Directory(5, 0xFFFFFFF0u, 100)};
    for (uint32_t i = 0; i < 100; ++i) entries.push_back(File(i % 40));
    cases.push_back({"ranges past the end", entries, {41}});
  }
  for (const Case& test : cases) {
    std::vector<uint32_t> crcs = CrcsOf(test.entries);
    crcs.insert(crcs.end(), test.extraCrcs.begin(), test.extraCrcs.end());
    ExpectChildSearchAgrees(test.entries, crcs, test.name);
  }
}

// Random trees, sound and damaged, with names from a small vocabulary so that
// siblings repeat names, looked up by random paths through FindEntry.
TEST(PackIndexTest, RandomPacksFindWhatTheWalkFinds) {
  // Two different names with the same CRC-32: the same name to a lookup.
  ASSERT_EQ(NameCrc("plumless"), NameCrc("buckeroo"));
  std::vector<std::string> vocabulary = {"plumless", "buckeroo", "sky.tga", "a", "readme.txt", ""};
  for (int i = 0; i < 40; ++i) {
    std::string name = "n";
    name += std::to_string(i);  // "n" + to_string draws a false -Wrestrict from the mingw g++ 12 headers
    vocabulary.push_back(name);
  }

  std::mt19937 random(20261215);
  for (int trial = 0; trial < 60; ++trial) {
    const uint32_t count = 1 + random() % 3000;
    const bool damaged = trial % 3 == 0;
    const uint32_t names = 2 + random() % static_cast<uint32_t>(vocabulary.size() - 2);
    std::vector<PackEntry> entries;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t crc = NameCrc(vocabulary[random() % names]);
      if (i == 0 || random() % 8 == 0) {
        uint32_t first = 1 + random() % count;
        uint32_t children = random() % 2 ? 1 + random() % 64 : random() % 2000;
        if (damaged && random() % 4 == 0) first = random() % count;  // may hold the root or an ancestor
        if (damaged && random() % 8 == 0) children = 0xFFFFFFFFu - random() % 3;
        entries.push_back(Directory(crc, first, children));
      } else {
        entries.push_back(File(crc));
      }
    }
    PackIndex index;
    index.Build(entries);
    for (int lookup = 0; lookup < 400; ++lookup) {
      std::string path;
      const int depth = 1 + random() % 4;
      for (int level = 0; level < depth; ++level) {
        if (level > 0) path += '/';
        path += vocabulary[random() % names];
      }
      if (random() % 10 == 0) path += '/';
      ASSERT_EQ(FindEntry(entries, path, &index), FindEntry(entries, path))
          << "trial " << trial << ", " << count << " entries, path \"" << path << '"';
    }
  }
}

}  // namespace
}  // namespace packformat
