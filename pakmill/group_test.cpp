#include "pakmill/group.h"

#include <gtest/gtest.h>

#include <cstring>

#include "packformat/checksums.h"
#include "packformat/pack_writer.h"
#include "pakmill/file_streams_memory.h"
#include "pakmill/platform_fake.h"

namespace pakmill {
namespace {

using packformat::EntryAt;

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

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

}  // namespace
}  // namespace pakmill
