/*
 * Checks VerifyPack and the text and counting helpers around it against packs built in memory by
 * the real writer. Most tests start from SamplePack, a sound six-entry pack, damage a copy of its
 * bytes and compare the problems reported with a fixed list. Patch and SetEntryCount recompute the
 * directory CRC after an edit, so a case can reach the checks behind the CRC without also tripping
 * it. The tests of dead space and of the sentences build their entries and problems by hand, so
 * they need no pack.
 */
#include "packtools/pack_verify.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "packformat/checksums.h"
#include "packformat/pack_tree.h"
#include "packtools/content_kind.h"
#include "packtools/pack_writer.h"
#include "testsupport/test_bytes.h"

namespace packformat {
namespace {

using testsupport::Bytes;

// Bytes that LZO1X-1 cannot shrink, so the file stays stored.
using testsupport::Noise;

// root (0): art/ (1), empty.bin (2), noise.bin (3), readme.txt (4); art: sky.tga (5).
// With compression sky.tga is an LZO1X entry; the others stay stored.
constexpr uint32_t kArt = 1, kEmpty = 2, kNoise = 3, kReadme = 4, kSky = 5;

// The items are given out of order and without art/ itself: the writer adds that folder and sorts
// siblings by name, which yields the indices named above. Header and directory take 16 + 6 * 24 =
// 160 bytes. The data then follows in entry order: empty.bin with no bytes at 160, noise.bin at
// 160, readme.txt at 660 and sky.tga at 672.
std::vector<uint8_t> SamplePack() {
  const std::vector<PackItem> items = {
      {"art/sky.tga", false, Bytes(std::string(3000, 'x') + "end")},
      {"readme.txt", false, Bytes("hello, world")},
      {"empty.bin", false, {}},
      {"noise.bin", false, Noise(500)},
  };
  std::vector<uint8_t> pack;
  std::string error;
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so cannot
  // be used in a function that returns the pack.
  EXPECT_TRUE(BuildPack(items, {.compress = true}, pack, error)) << error;
  return pack;
}

// Changes one entry and keeps dataSum and directoryCrc consistent, so that
// only the change itself is wrong.
void Patch(std::vector<uint8_t>& pack, uint32_t index, const std::function<void(PackEntry&)>& change,
           bool refreshSum = true) {
  PackEntry entry = EntryAt(pack, index);
  change(entry);
  // The sum is taken over the range as patched, so a shortened storedSize gets a matching dataSum.
  // A range that leaves the pack keeps its old sum, since there are no bytes to add up; the 64-bit
  // addition keeps a large offset from wrapping back into the pack. Directories have no stored
  // bytes to sum.
  if (refreshSum && !IsDirectory(entry) && uint64_t{entry.dataOffset} + entry.storedSize <= pack.size()) {
    entry.dataSum = Summ(pack.data() + entry.dataOffset, entry.storedSize);
  }
  SetEntryAt(pack, index, entry);
  RefreshDirectoryCrc(pack);
}

void SetEntryCount(std::vector<uint8_t>& pack, uint32_t count) {
  // Byte 8 of the header holds entryCount, and directoryCrc follows at byte 12. With a count whose
  // directory does not fit the image, such as 0xFFFFFFFF, RefreshDirectoryCrc changes nothing and
  // the old CRC stays.
  StoreLittleEndian32(count, pack.data() + 8);
  RefreshDirectoryCrc(pack);
}

using Kind = PackProblemCode;
// The part of a problem the table pins down. Problems of the header or the whole directory are
// expected with entryIndex 0.
struct Expected {
  Kind kind;
  uint32_t entryIndex;
  bool operator==(const Expected&) const = default;
};

// One way to damage the sample pack and the full list of problems it must give, in the order
// VerifyPack reports them. An empty list means the change must go unreported.
struct CorruptionCase {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> damage;
  std::vector<Expected> problems;
};
// gtest finds this by argument-dependent lookup and shows the case's name in failure messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const CorruptionCase& c, std::ostream* out) { *out << c.name; }

class VerifyCorruptionTest : public testing::TestWithParam<CorruptionCase> {};

TEST_P(VerifyCorruptionTest, ReportsExactlyTheDamage) {
  std::vector<uint8_t> pack = SamplePack();
  // The table relies on these two kinds: the stream cases patch sky.tga as a compressed entry, and
  // others turn noise.bin from stored into something else. If the compressor ever treated them
  // differently, those cases would test nothing useful, so the test stops here.
  ASSERT_EQ(EntryKind(EntryAt(pack, kSky)), kKindCompressed);
  ASSERT_EQ(EntryKind(EntryAt(pack, kNoise)), kKindStored);
  GetParam().damage(pack);
  std::vector<Expected> found;
  for (const PackProblem& problem : VerifyPack(pack).problems) {
    found.push_back({problem.code, problem.entryIndex});
    // Each problem found by real damage must also have a text, not just the hand-made ones in
    // DescribePackProblemTest.
    EXPECT_FALSE(DescribePackProblem(problem).empty());
  }
  // Comparing whole vectors also fails on extra, repeated or reordered problems, so one fault may
  // not set off a string of follow-on reports.
  EXPECT_EQ(found, GetParam().problems);
}

// The numbers come from the layout of SamplePack. For example, art/ has firstChild 5, so a
// childCount of 2 asks for entries 5 and 6 where the last is 5; a cut to 16 + 2 * 24 + 5 = 69
// bytes ends inside the third entry. Cases that flip raw bytes leave the sums alone on purpose, as
// the mismatch is what they expect, while those using Patch expect only the fault of the changed
// field. Adding an item to SamplePack shifts these values.
const CorruptionCase kCorruptionCases[] = {
    {"Sound", [](auto&) {}, {}},
    {"HeaderWordsAreFree", [](auto& p) { p[0] ^= 0xFF, p[7] ^= 0xFF; }, {}},
    {"Empty", [](auto& p) { p.clear(); }, {{Kind::kHeaderTooShort, 0}}},
    {"CutInHeader", [](auto& p) { p.resize(15); }, {{Kind::kHeaderTooShort, 0}}},
    {"CutInDirectory",
     [](auto& p) { p.resize(kHeaderSize + 2 * kEntrySize + 5); },
     {{Kind::kDirectoryTooShort, 0}}},
    {"HugeEntryCount", [](auto& p) { SetEntryCount(p, 0xFFFFFFFF); }, {{Kind::kDirectoryTooShort, 0}}},
    {"NoEntries", [](auto& p) { SetEntryCount(p, 0); }, {{Kind::kNoRootDirectory, 0}}},
    {"RootIsAFile",
     [](auto& p) { Patch(p, 0, [](PackEntry& e) { e = PackEntry{}; }); },
     {{Kind::kNoRootDirectory, 0}}},
    {"DirectoryByteFlipped", [](auto& p) { p[kHeaderSize + 3] ^= 0x10; }, {{Kind::kDirectoryCrcMismatch, 0}}},
    {"DirectoryCrcFlipped", [](auto& p) { p[12] ^= 1; }, {{Kind::kDirectoryCrcMismatch, 0}}},
    {"StoredByteFlipped",
     [](auto& p) { p[EntryAt(p, kReadme).dataOffset + 4] ^= 0x40; },
     {{Kind::kDataSumMismatch, kReadme}}},
    {"CompressedByteFlipped",
     [](auto& p) { p[EntryAt(p, kSky).dataOffset + 1] ^= 0x01; },
     {{Kind::kDataSumMismatch, kSky}}},
    // File data follows the directory in entry order, so sky.tga's comes last.
    {"CutInLastData", [](auto& p) { p.pop_back(); }, {{Kind::kDataRangeOutside, kSky}}},
    {"ChildRangePastEnd",
     [](auto& p) { Patch(p, kArt, [](PackEntry& e) { e.childCount = 2; }); },
     {{Kind::kChildRangeOutside, kArt}}},
    {"ChildRangeWraps",
     [](auto& p) { Patch(p, 0, [](PackEntry& e) { e.firstChild = 0xFFFFFFFF; }); },
     {{Kind::kChildRangeOutside, 0}}},
    {"RootListsItself",
     [](auto& p) { Patch(p, 0, [](PackEntry& e) { e.firstChild = 0, e.childCount = 5; }); },
     {{Kind::kChildRangeCycle, 0}}},
    {"DirectoryListsTheRoot",
     [](auto& p) { Patch(p, kArt, [](PackEntry& e) { e.firstChild = 0, e.childCount = 1; }); },
     {{Kind::kChildRangeCycle, kArt}}},
    {"DirectoryListsItself",
     [](auto& p) { Patch(p, kArt, [](PackEntry& e) { e.firstChild = kArt, e.childCount = 1; }); },
     {{Kind::kChildRangeCycle, kArt}}},
    // Files listed by two directories make paths that are not a tree, but no
    // walk can go round.
    {"SharedChildrenAreNoCycle",
     [](auto& p) { Patch(p, kArt, [](PackEntry& e) { e.firstChild = kEmpty, e.childCount = 4; }); },
     {}},
    {"DataOffsetWraps",
     [](auto& p) { Patch(p, kReadme, [](PackEntry& e) { e.dataOffset = 0xFFFFFFF0; }); },
     {{Kind::kDataRangeOutside, kReadme}}},
    {"UnpackedSizePastEndOfStoredFile",
     [](auto& p) { Patch(p, kReadme, [](PackEntry& e) { e.unpackedSize = 0x7FFFFFFF; }); },
     {{Kind::kDataRangeOutside, kReadme}, {Kind::kStoredSizeMismatch, kReadme}}},
    {"StoredSizeShort",
     [](auto& p) { Patch(p, kNoise, [](PackEntry& e) { --e.storedSize; }); },
     {{Kind::kStoredSizeMismatch, kNoise}}},
    {"PreloadedFlagInFile",
     [](auto& p) { Patch(p, kEmpty, [](PackEntry& e) { e.flags |= kFlagPreloaded; }); },
     {{Kind::kUnknownKind, kEmpty}}},
    {"PreloadSlotInFile",
     [](auto& p) { Patch(p, kNoise, [](PackEntry& e) { e.preloadSlot = 1; }); },
     {{Kind::kUnknownKind, kNoise}}},
    {"DirectoryAndCompressed",
     [](auto& p) { Patch(p, kArt, [](PackEntry& e) { e.flags |= kFlagCompressed; }); },
     {{Kind::kUnknownKind, kArt}}},
    {"StreamCutShort",
     [](auto& p) { Patch(p, kSky, [](PackEntry& e) { e.storedSize -= 3; }); },
     {{Kind::kStreamUndecodable, kSky}}},
    {"StreamLongerThanUnpackedSize",
     [](auto& p) { Patch(p, kSky, [](PackEntry& e) { --e.unpackedSize; }); },
     {{Kind::kStreamUndecodable, kSky}}},
    {"StreamShorterThanUnpackedSize",
     [](auto& p) { Patch(p, kSky, [](PackEntry& e) { ++e.unpackedSize; }); },
     {{Kind::kDecodedLengthMismatch, kSky}}},
    {"UnpackedSizeFarBeyondTheStream",
     [](auto& p) { Patch(p, kSky, [](PackEntry& e) { e.unpackedSize = 0xFFFFFFF0; }); },
     {{Kind::kDecodedLengthMismatch, kSky}}},
    {"StoredBytesMarkedCompressed",
     [](auto& p) {
       // The 500 noise bytes stay as they are, so dataSum still matches. Claiming only 100
       // unpacked bytes makes the stored size pass the in-place limit, and the noise does not
       // decode either, hence two problems for one entry.
       Patch(p, kNoise, [](PackEntry& e) {
         e.flags = kFlagCompressed;
         e.unpackedSize = 100;
       });
     },
     {{Kind::kOverInPlaceLimit, kNoise}, {Kind::kStreamUndecodable, kNoise}}},
    {"EmptyStreamMarkedCompressed",
     [](auto& p) { Patch(p, kEmpty, [](PackEntry& e) { e.flags = kFlagCompressed; }); },
     {{Kind::kStreamUndecodable, kEmpty}}},
};
// The case name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits or underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Damage, VerifyCorruptionTest, testing::ValuesIn(kCorruptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VerifyPackTest, EveryCutIsReported) {
  const std::vector<uint8_t> pack = SamplePack();
  // Holds because the sample has no dead space at its end: the last byte belongs to sky.tga, so
  // even a cut of one byte shortens a stored range. Shorter cuts run into the directory (below 160
  // bytes) or the header (below 16).
  for (size_t length = 0; length < pack.size(); ++length) {
    const std::vector<uint8_t> cut(pack.begin(), pack.begin() + length);
    EXPECT_FALSE(VerifyPack(cut).problems.empty()) << "cut at " << length;
  }
}

TEST(VerifyPackTest, EveryByteFlipPastHeaderWordsIsReported) {
  // Header words 0 and 1 mean nothing; every other byte is covered by the
  // directory CRC or by some entry's dataSum.
  std::vector<uint8_t> pack = SamplePack();
  // Starts at entryCount, the first field with a meaning. The second XOR restores the byte, so
  // there is just one flipped byte in the pack at a time.
  for (size_t offset = 8; offset < pack.size(); ++offset) {
    pack[offset] ^= 0x80;
    EXPECT_FALSE(VerifyPack(pack).problems.empty()) << "flip at " << offset;
    pack[offset] ^= 0x80;
  }
}

TEST(VerifyPackTest, SummaryCountsEntriesAndBytes) {
  const std::vector<uint8_t> pack = SamplePack();
  const PackSummary summary = VerifyPack(pack).summary;
  EXPECT_EQ(summary.entryCount, 6u);
  EXPECT_EQ(summary.directoryCount, 2u);
  EXPECT_EQ(summary.storedFileCount, 3u);
  EXPECT_EQ(summary.compressedFileCount, 1u);
  // sky.tga is 3000 + 3 bytes, readme.txt 12, empty.bin 0 and noise.bin 500, which makes the 3515
  // in the sentence below.
  EXPECT_EQ(summary.unpackedBytes, 3003u + 12 + 0 + 500);
  // The compressed size is read from the entry, as it depends on the compressor; the stored files
  // count with their full length.
  EXPECT_EQ(summary.storedBytes, 12u + 0 + 500 + EntryAt(pack, kSky).storedSize);
  EXPECT_EQ(DescribeSummary(summary),
            "6 entries (2 directories, 3 stored files, 1 compressed file), 3515 bytes unpacked, " +
                std::to_string(summary.storedBytes) + " stored, dead space 0 bytes (0.0 %)");
}

// Dead space: what no header, directory or stored range covers, counted once
// where ranges overlap and only inside the pack.
TEST(CountDeadBytesTest, CountsUncoveredBytes) {
  PackEntry root{};
  root.flags = kFlagDirectory;
  root.childCount = 4;  // read as childCount, never as a range
  root.firstChild = 1;
  // A stored file at a chosen place: flags stay 0 and both sizes are equal. Only the entries are
  // made, as CountDeadBytes gets a length and no bytes.
  const auto file = [](uint32_t offset, uint32_t size) {
    PackEntry entry{};
    entry.dataOffset = offset;
    entry.storedSize = size;
    entry.unpackedSize = size;
    return entry;
  };
  // In "a gap and a tail" the files cover 90 to 100 and 150 to 160 of 200 bytes, leaving 88 to 90,
  // 100 to 150 and 160 to 200, so 2 + 50 + 40 = 92. In the clipped case only 95 to 100 counts as
  // covered, and the empty file at 88 covers nothing, which leaves 7.
  struct Case {
    const char* name;
    uint64_t packLength;
    std::vector<PackEntry> entries;
    uint64_t dead;
  };
  // Header and a directory of 3 entries: 88 bytes.
  const Case cases[] = {
      {"back to back", 100, {root, file(88, 6), file(94, 6)}, 0},
      {"a gap and a tail", 200, {root, file(90, 10), file(150, 10)}, 2 + 50 + 40},
      {"overlapping and shared ranges", 120, {root, file(88, 20), file(100, 20)}, 0},
      {"a range past the end is clipped", 100, {root, file(95, 50), file(88, 0)}, 7},
      {"a range wholly outside covers nothing", 100, {root, file(500, 10), file(88, 2)}, 10},
  };
  for (const Case& c : cases) EXPECT_EQ(CountDeadBytes(c.packLength, c.entries), c.dead) << c.name;
}

TEST(VerifyPackTest, ReportsDeadSpaceAndAForeignMark) {
  std::vector<uint8_t> pack = SamplePack();
  const VerifyReport sound = VerifyPack(pack);
  EXPECT_FALSE(sound.foreignMark);
  EXPECT_EQ(sound.summary.deadBytes, 0u);
  // No entry refers to the added bytes, so they are counted as dead space and are not a problem.
  pack.resize(pack.size() + 300, 0xAA);  // what a pakmill /P round leaves
  pack[0] = 'X';
  RefreshDirectoryCrc(pack);
  const VerifyReport grown = VerifyPack(pack);
  EXPECT_TRUE(grown.problems.empty());
  EXPECT_TRUE(grown.foreignMark);
  // Words are little-endian, so the first byte of the pack is the low byte of word0. Changing it
  // marks the pack as foreign but gives no problem.
  EXPECT_EQ(grown.word0 & 0xFF, uint32_t{'X'});
  EXPECT_EQ(grown.summary.deadBytes, 300u);
  EXPECT_EQ(grown.summary.packBytes, pack.size());
}

// One sentence per code, the problem's values filled in: what every command
// prints for the fault.
TEST(DescribePackProblemTest, OneSentencePerCode) {
  using Code = PackProblemCode;
  // After the code and the entry index come up to two values: mostly the size, limit or sum that
  // the pack states or needs, then the one found. Codes whose sentence has no numbers leave them
  // out.
  const struct {
    PackProblem problem;
    const char* sentence;
  } cases[] = {
      {{Code::kHeaderTooShort, 0, kHeaderSize, 10}, "header: the pack is 10 bytes, shorter than the header"},
      {{Code::kDirectoryTooShort, 0, 112, 69}, "header: the directory needs 112 bytes, the pack has 69"},
      {{Code::kNoRootDirectory, 0}, "entry 00000000: the root directory is missing"},
      {{Code::kDirectoryCrcMismatch, 0, 0xDFA7B465, 0x1ACE7F1},
       "header: directoryCrc is DFA7B465, the directory's CRC-32 is 01ACE7F1"},
      {{Code::kChildRangeOutside, 0x1a}, "entry 0000001a: child range passes the end of the directory"},
      {{Code::kDataRangeOutside, 2}, "entry 00000002: data range passes the end of the pack"},
      {{Code::kChildRangeCycle, 2}, "entry 00000002: child range includes the root or an ancestor"},
      {{Code::kUnknownKind, 5, 0, 0x105}, "entry 00000005: kind 00000105 is none of 0, 1 and 4"},
      {{Code::kStoredSizeMismatch, 4, 12, 11},
       "entry 00000004: stored file with unpackedSize 12 but storedSize 11"},
      {{Code::kOverInPlaceLimit, 3, 148, 1688},
       "entry 00000003: storedSize 1688 passes the in-place limit 148"},
      {{Code::kDataSumMismatch, 3, 0xABCDEF, 0x12},
       "entry 00000003: dataSum is 00ABCDEF, the stored bytes sum to 00000012"},
      {{Code::kStreamUndecodable, 3, 3000, 2999},
       "entry 00000003: LZO1X stream does not decode within 3000 bytes"},
      {{Code::kDecodedLengthMismatch, 3, 5000, 4000},
       "entry 00000003: LZO1X stream decodes to 4000 bytes, unpackedSize is 5000"},
      {{Code::kDecodeBufferUnavailable, 3, 1u << 30},
       "entry 00000003: cannot allocate 1073741824 bytes to decode the stream"},
      {{Code::kForeignArchive, 0, 0, static_cast<uint64_t>(ArchiveKind::kZip)},
       "this is a ZIP archive, not a pack"},
  };
  // Several values are short on purpose, to pin the padding: index 0x1a prints as 0000001a, in
  // lower case, and sum 0xABCDEF as 00ABCDEF, in upper case. Sizes print in decimal.
  for (const auto& c : cases) EXPECT_EQ(DescribePackProblem(c.problem), c.sentence);
}

// The tools' one line about a pack: no tree to read, or damaged, and how many
// more problems verify shows.
TEST(DescribeDamageTest, SaysWhetherThePackCanBeReadAtAll) {
  using Code = PackProblemCode;
  const PackProblem crc{Code::kDirectoryCrcMismatch, 0, 1, 2};
  const PackProblem noRoot{Code::kNoRootDirectory, 0};
  const PackProblem pastEnd{Code::kDataRangeOutside, 6};
  // The first problem is the one quoted, and the rest are only counted. A missing root anywhere in
  // the list, even after a CRC mismatch, drops "is damaged", because there is no tree to read.
  const struct {
    std::vector<PackProblem> problems;
    const char* line;
  } cases[] = {
      {{pastEnd}, "a.pak is damaged: entry 00000006: data range passes the end of the pack"},
      {{crc, pastEnd},
       "a.pak is damaged: header: directoryCrc is 00000001, the directory's CRC-32 is 00000002, and 1 more "
       "(see "
       "pakforge verify)"},
      {{noRoot}, "a.pak: entry 00000000: the root directory is missing"},
      {{crc, noRoot},
       "a.pak: header: directoryCrc is 00000001, the directory's CRC-32 is 00000002, and 1 more (see "
       "pakforge "
       "verify)"},
  };
  for (const auto& c : cases) EXPECT_EQ(DescribeDamage("a.pak", c.problems), c.line);
}

TEST(DecodeDirectoryTest, KeepsOnlyEntriesInsideTheImage) {
  const std::vector<uint8_t> pack = SamplePack();
  EXPECT_EQ(DecodeDirectory(pack).size(), 6u);
  // 16 + 2 * 24 + 23 = 87 bytes, one short of the third entry's end, so that entry is dropped
  // whole and not decoded from part of its bytes. The 10 bytes below do not even hold the header.
  const std::vector<uint8_t> cut(pack.begin(),
                                 pack.begin() + kHeaderSize + std::ptrdiff_t{2} * kEntrySize + 23);
  EXPECT_EQ(DecodeDirectory(cut).size(), 2u);
  EXPECT_TRUE(DecodeDirectory(std::vector<uint8_t>(pack.begin(), pack.begin() + 10)).empty());
}

}  // namespace
}  // namespace packformat
