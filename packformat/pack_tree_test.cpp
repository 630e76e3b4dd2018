/*
 * Exercises lookup by path and the range checks on small hand-made directories, without building a
 * pack. Lookups run against one sample tree, then against a lone root, an empty directory and
 * roots with damaged child ranges. The range tests place entries exactly at, just past and far
 * past a limit, so that an off-by-one or a 32-bit sum would show.
 */
#include "packformat/pack_tree.h"

#include <gtest/gtest.h>

#include <vector>

#include "packformat/checksums.h"

namespace packformat {
namespace {

PackEntry Directory(std::string_view name, uint32_t firstChild, uint32_t childCount) {
  PackEntry entry{};
  entry.nameCrc = NameCrc(name);
  entry.flags = kFlagDirectory;
  entry.firstChild = firstChild;
  entry.childCount = childCount;
  return entry;
}

// Stored and unpacked size start out equal, as for a plain stored file; a test that needs them to
// differ changes the entry afterwards.
PackEntry File(std::string_view name, uint32_t offset = 0, uint32_t size = 0) {
  PackEntry entry{};
  entry.nameCrc = NameCrc(name);
  entry.dataOffset = offset;
  entry.storedSize = size;
  entry.unpackedSize = size;
  return entry;
}

// root: textures/ (1), readme.txt (2), dup (3), dup (4); textures: sky.tga (5);
// entry 6 lies in no directory.
std::vector<PackEntry> SampleDirectory() {
  return {Directory("", 1, 4), Directory("textures", 5, 1),
          File("readme.txt"),  File("dup"),
          File("dup"),         File("sky.tga"),
          File("orphan")};
}

struct LookupCase {
  const char* path;
  uint32_t expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the path in failure messages
// instead of the struct's raw bytes.
void PrintTo(const LookupCase& c, std::ostream* out) { *out << '"' << c.path << '"'; }

class FindEntryTest : public testing::TestWithParam<LookupCase> {};

TEST_P(FindEntryTest, WalksTheTree) {
  const std::vector<PackEntry> entries = SampleDirectory();
  EXPECT_EQ(FindEntry(entries, GetParam().path), GetParam().expected) << GetParam().path;
}

// The doubled slash makes an empty component, which is looked up like any other name. The root
// carries that name's CRC, but lies in no child range, so nothing is found.
INSTANTIATE_TEST_SUITE_P(Paths, FindEntryTest,
                         testing::Values(LookupCase{"", 0}, LookupCase{"textures", 1},
                                         LookupCase{"textures/", 1}, LookupCase{"textures/sky.tga", 5},
                                         LookupCase{"readme.txt", 2},
                                         LookupCase{"dup", 3},  // the lower index wins
                                         LookupCase{"textures/sky.tga/x", kNoEntry},
                                         LookupCase{"readme.txt/x", kNoEntry}, LookupCase{"orphan", kNoEntry},
                                         LookupCase{"sky.tga", kNoEntry},
                                         LookupCase{"textures//sky.tga", kNoEntry},
                                         // the caller lower-cases; upper-case bytes are not folded here
                                         LookupCase{"Textures", kNoEntry}));

TEST(FindEntryTest, RootOnlyPackFindsOnlyTheRoot) {
  const std::vector<PackEntry> entries{Directory("", 0, 0)};
  EXPECT_EQ(FindEntry(entries, ""), 0u);
  EXPECT_EQ(FindEntry(entries, "a"), kNoEntry);
  // The empty path names entry 0, and here there is none.
  EXPECT_EQ(FindEntry(std::span<const PackEntry>{}, ""), kNoEntry);
}

TEST(FindEntryTest, NeverVisitsChildrenPastTheDirectory) {
  // The root claims children far past the end; only index 1 exists.
  const std::vector<PackEntry> entries{Directory("", 1, 0xFFFFFFFF), File("a")};
  EXPECT_EQ(FindEntry(entries, "a"), 1u);
  EXPECT_EQ(FindEntry(entries, "b"), kNoEntry);
  // The range starts far past the two entries, so "a" is not found although it exists at index 1.
  const std::vector<PackEntry> wrapping{Directory("", 0xFFFFFFFF, 2), File("a")};
  EXPECT_EQ(FindEntry(wrapping, "a"), kNoEntry);
}

// A header takes 16 bytes and an entry 24, so 40 bytes hold one entry exactly, while two need 64.
TEST(DirectoryFitTest, ComparesAgainstTheRealLength) {
  EXPECT_EQ(CheckDirectoryFit(15, 0), DirectoryFit::kHeaderTooShort);
  EXPECT_EQ(CheckDirectoryFit(16, 0), DirectoryFit::kFits);
  EXPECT_EQ(CheckDirectoryFit(16 + 24, 1), DirectoryFit::kFits);
  EXPECT_EQ(CheckDirectoryFit(16 + 24, 2), DirectoryFit::kDirectoryTooShort);
  // 24 * 0xFFFFFFFF would wrap in 32 bits to a small number.
  EXPECT_EQ(CheckDirectoryFit(1000, 0xFFFFFFFF), DirectoryFit::kDirectoryTooShort);
}

TEST(DirectoryProblemsTest, ReportsEveryRangeOutsideTheFile) {
  // Against 100 bytes, "ok" ends exactly at 100 and passes, "past" ends at 101, and "wraps" would
  // end at 0x10 in 32 bits. "bad" claims children up to 6 where there are 5 entries.
  std::vector<PackEntry> entries{Directory("", 1, 3), File("ok", 88, 12), File("past", 95, 6),
                                 File("wraps", 0xFFFFFFF0, 0x20), Directory("bad", 4, 2)};
  const auto problems = FindDirectoryProblems(entries, 100);
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].entryIndex, 2u);
  EXPECT_EQ(problems[0].code, PackProblemCode::kDataRangeOutside);
  EXPECT_EQ(problems[1].entryIndex, 3u);
  EXPECT_EQ(problems[2].entryIndex, 4u);
  EXPECT_EQ(problems[2].code, PackProblemCode::kChildRangeOutside);
}

TEST(DirectoryProblemsTest, StoredEntryIsCheckedForItsUnpackedLengthToo) {
  PackEntry entry = File("x", 90, 4);
  entry.unpackedSize = 20;  // readers copy unpackedSize bytes of a stored entry
  // Stored, the entry needs 90 + 20 = 110 of 100 bytes; compressed, below, it needs just 90 + 4 =
  // 94.
  EXPECT_EQ(FindDirectoryProblems(std::vector<PackEntry>{Directory("", 1, 1), entry}, 100).size(), 1u);
  entry.flags = kFlagCompressed;  // a compressed entry reads only storedSize bytes
  EXPECT_TRUE(FindDirectoryProblems(std::vector<PackEntry>{Directory("", 1, 1), entry}, 100).empty());
}

}  // namespace
}  // namespace packformat
