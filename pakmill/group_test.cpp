#include "pakmill/group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <random>

#include "packformat/checksums.h"
#include "packtools/pack_verify.h"
#include "packtools/pack_writer.h"
#include "pakmill/file_streams_memory.h"
#include "pakmill/platform_fake.h"
#include "testsupport/test_bytes.h"

namespace pakmill {
namespace {

using packformat::EntryAt;

using testsupport::Bytes;

constexpr char kPack[] = "/work/p.pak";
constexpr char kFirst[] = "/work/out/00000001.dat";
constexpr char kSecond[] = "/work/out/00000002.dat";

// Appends that fail, a directory that cannot be written back, a numbered file
// that cannot be opened: the entries change only for what reached the pack.
TEST(GroupTest, EntriesChangeOnlyForDataThatReachedThePack) {
  std::vector<uint8_t> original;
  std::string error;
  ASSERT_TRUE(packformat::BuildPack({{"a.txt", false, Bytes("alpha")}, {"b.txt", false, Bytes("bravo")}}, {},
                                    original, error));
  const uint64_t end = original.size();
  struct Case {
    const char* name;
    std::function<bool(const std::string&, uint64_t, size_t)> refuseWrite;
    std::set<std::string> unopenable;
    int status;
    std::string output;
    bool firstPacked;
    bool secondPacked;
    uint64_t secondOffset;
  };
  const Case cases[] = {
      {"both",
       nullptr,
       {},
       0,
       "Packing...\n/work/out/00000001.dat\n/work/out/00000002.dat\n",
       true,
       true,
       end + 3},
      {"first append fails",
       [&](const std::string& path, uint64_t offset, size_t) { return path == kPack && offset == end; },
       {},
       0,
       "Packing...\nCan't append data file /work/out/00000001.dat to the pack\n/work/out/00000002.dat\n",
       false,
       true,
       end + 1},  // after the one byte of "one" that did reach the pack
      {"first unreadable", nullptr, {kFirst}, 0, "Packing...\n/work/out/00000002.dat\n", false, true, end},
      {"directory write fails",
       [](const std::string& path, uint64_t offset, size_t) { return path == kPack && offset == 0; },
       {},
       -1,
       "Packing...\n/work/out/00000001.dat\n/work/out/00000002.dat\nCan't write the directory of "
       "/work/p.pak\n",
       false,
       false,
       0},
  };
  for (const Case& test : cases) {
    FakePlatform platform;
    MemoryFileStreams files;
    StringOutput out;
    files.files[kPack] = original;
    files.files[kFirst] = Bytes("one");
    files.files[kSecond] = Bytes("two!");
    files.refuseWrite = test.refuseWrite;
    files.unopenable = test.unopenable;
    EXPECT_EQ(GroupPack({platform, files, out}, kPack, "/work/out/"), test.status) << test.name;
    EXPECT_EQ(out.text(), test.output) << test.name;

    const std::vector<uint8_t>& pack = files.files[kPack];
    const auto first = EntryAt(pack, 1);
    const auto second = EntryAt(pack, 2);
    if (test.firstPacked) {
      EXPECT_EQ(first.dataOffset, end) << test.name;
      EXPECT_EQ(first.unpackedSize, 3u) << test.name;
    } else {
      EXPECT_EQ(std::memcmp(&pack[16 + 24], &original[16 + 24], 24), 0) << test.name;
    }
    if (test.secondPacked) {
      EXPECT_EQ(second.dataOffset, test.secondOffset) << test.name;
      EXPECT_EQ(second.storedSize, 4u) << test.name;
      EXPECT_EQ(second.dataSum, packformat::Summ("two!", 4)) << test.name;
      EXPECT_EQ(std::memcmp(&pack[second.dataOffset], "two!", 4), 0) << test.name;
    } else {
      EXPECT_EQ(std::memcmp(&pack[16 + 48], &original[16 + 48], 24), 0) << test.name;
    }
    if (test.status == 0) {
      EXPECT_EQ(packformat::HeaderOf(pack).directoryCrc, packformat::Crc32(pack.data() + 16, size_t{24} * 3))
          << test.name;
    }
  }
}

// A numbered file larger than the pieces group copies it in, with a tail that
// is not a whole word: the pack gets the same bytes and the same SUMM as a
// whole-file copy, and a failure in any piece leaves the entry as it was.
TEST(GroupTest, LargeFilesTravelInPiecesWithTheWholeFileResult) {
  std::vector<uint8_t> original;
  std::string error;
  ASSERT_TRUE(packformat::BuildPack({{"a.txt", false, Bytes("alpha")}, {"b.txt", false, Bytes("bravo")}}, {},
                                    original, error));
  const uint64_t end = original.size();
  std::vector<uint8_t> large(600003);
  std::mt19937 random(7);
  for (uint8_t& byte : large) byte = static_cast<uint8_t>(random());
  const uint64_t secondPiece = end + (256 << 10);
  struct Case {
    const char* name;
    std::function<bool(const std::string&, uint64_t, size_t)> refuseWrite;
    std::map<std::string, uint64_t> readFailsAt;
    std::string output;
    bool firstPacked;
  };
  const Case cases[] = {
      {"whole", nullptr, {}, "Packing...\n/work/out/00000001.dat\n/work/out/00000002.dat\n", true},
      {"second piece not taken",
       [&](const std::string& path, uint64_t offset, size_t) {
         return path == kPack && offset == secondPiece;
       },
       {},
       "Packing...\nCan't append data file /work/out/00000001.dat to the pack\n/work/out/00000002.dat\n",
       false},
      {"read fails in the third piece",
       nullptr,
       {{kFirst, (512 << 10) + 10}},
       "Packing...\n/work/out/00000002.dat\n",
       false},
  };
  for (const Case& test : cases) {
    FakePlatform platform;
    MemoryFileStreams files;
    StringOutput out;
    files.files[kPack] = original;
    files.files[kFirst] = large;
    files.files[kSecond] = Bytes("two!");
    files.refuseWrite = test.refuseWrite;
    files.readFailsAt = test.readFailsAt;
    EXPECT_EQ(GroupPack({platform, files, out}, kPack, "/work/out/"), 0) << test.name;
    EXPECT_EQ(out.text(), test.output) << test.name;

    const std::vector<uint8_t>& pack = files.files[kPack];
    const auto first = EntryAt(pack, 1);
    if (test.firstPacked) {
      EXPECT_EQ(first.dataOffset, end) << test.name;
      EXPECT_EQ(first.storedSize, large.size()) << test.name;
      EXPECT_EQ(first.unpackedSize, large.size()) << test.name;
      EXPECT_EQ(first.dataSum, packformat::Summ(large.data(), large.size())) << test.name;
      ASSERT_GE(pack.size(), end + large.size()) << test.name;
      EXPECT_TRUE(std::equal(large.begin(), large.end(), pack.begin() + static_cast<ptrdiff_t>(end)))
          << test.name;
    } else {
      EXPECT_EQ(std::memcmp(&pack[16 + 24], &original[16 + 24], 24), 0) << test.name;
    }
    // The next file always lands whole at the end of what reached the pack.
    const auto second = EntryAt(pack, 2);
    EXPECT_EQ(second.dataOffset + 4u, pack.size()) << test.name;
    EXPECT_EQ(std::memcmp(&pack[second.dataOffset], "two!", 4), 0) << test.name;
    EXPECT_EQ(packformat::HeaderOf(pack).directoryCrc,
              packformat::Crc32(pack.data() + 16, std::size_t{24} * 3))
        << test.name;
  }
}

// A run killed after any number of bytes reached the disk leaves a pack whose
// directory is the old one or the new one, whole, so that it still verifies;
// only a kill inside the single write of the directory tears it.
TEST(GroupTest, AKillAtAnyByteLeavesTheOldOrTheNewDirectoryUnlessItCutsTheDirectoryWrite) {
  std::vector<packformat::PackItem> items;
  std::mt19937 random(11);
  for (int i = 0; i < 24; ++i) {
    std::vector<uint8_t> contents(random() % 300, static_cast<uint8_t>('a' + i % 3));
    std::string name = "f";
    name += std::to_string(i);  // "f" + to_string draws a false -Wrestrict from the mingw g++ 12 headers
    items.push_back({name, false, contents});
  }
  std::vector<uint8_t> original;
  std::string error;
  ASSERT_TRUE(packformat::BuildPack(items, {.compress = true}, original, error)) << error;
  const uint32_t entryCount = packformat::HeaderOf(original).entryCount;
  const size_t directoryLength = 16 + size_t{24} * entryCount;

  auto run = [&](std::optional<uint64_t> bytesUntilKill) {
    FakePlatform platform;
    MemoryFileStreams files;
    StringOutput out;
    files.files[kPack] = original;
    for (uint32_t index = 1; index < entryCount; index += 2) {
      char name[64];
      std::snprintf(name, sizeof name, "/work/out/%08x.dat", index);
      files.files[name] = std::vector<uint8_t>(random() % 700, static_cast<uint8_t>(index));
    }
    files.bytesUntilKill = bytesUntilKill;
    EXPECT_EQ(GroupPack({platform, files, out}, kPack, "/work/out/"), 0);
    return files.files[kPack];
  };
  const std::mt19937 start = random;
  const std::vector<uint8_t> complete = run(std::nullopt);
  const uint64_t written = complete.size() - original.size() + directoryLength;
  auto directoryOf = [&](const std::vector<uint8_t>& pack) {
    return std::vector<uint8_t>(pack.begin(), pack.begin() + static_cast<ptrdiff_t>(directoryLength));
  };
  ASSERT_NE(directoryOf(complete), directoryOf(original));

  std::map<std::string, int> outcomes;
  for (uint64_t budget = 0; budget <= written; ++budget) {
    random = start;  // the same numbered files every run
    const std::vector<uint8_t> pack = run(budget);
    const std::vector<uint8_t> directory = directoryOf(pack);
    const bool old = directory == directoryOf(original);
    const bool whole = directory == directoryOf(complete);
    if (old || whole) {
      ++outcomes[old ? "old" : "new"];
      const packformat::VerifyReport report = packformat::VerifyPack(pack);
      if (!report.problems.empty()) {
        FAIL() << "killed after " << budget
               << " bytes: " << packformat::DescribePackProblem(report.problems[0]);
      }
    } else {
      ++outcomes["torn"];
      EXPECT_GT(budget, written - directoryLength) << "torn before the directory write";
      EXPECT_LT(budget, written);
    }
  }
  // Every kill before the directory write leaves the old directory (so do
  // kills in its first bytes, which it rewrites unchanged); the end of the run
  // leaves the new one.
  EXPECT_GE(outcomes["old"], static_cast<int>(written - directoryLength + 1));
  EXPECT_GE(outcomes["new"], 1);
}

}  // namespace
}  // namespace pakmill
