/*
 * Runs ReadPackDirectory on a small sound pack and on damaged copies of it, comparing the problems
 * found, their order, the head bytes read and the number of entries. Each case damages a new
 * SamplePack and reads it twice, through a callback and from memory, and both must give the same
 * result. The expected lengths rest on a 16-byte header followed by 24-byte entries. A last test
 * keeps a failed read apart from a damaged pack.
 */
#include "packformat/pack_reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "packtools/pack_writer.h"
#include "testsupport/test_bytes.h"

namespace packformat {
namespace {

using testsupport::Bytes;

// root (0): maps/ (1), sky.tga (2); maps: level1.map (3).
std::vector<uint8_t> SamplePack() {
  std::vector<uint8_t> pack;
  std::string error;
  EXPECT_TRUE(BuildPack({{"sky.tga", false, Bytes("blue")}, {"maps/level1.map", false, Bytes("walls")}}, {},
                        pack, error))
      << error;
  return pack;
}

// Overwrites only the count at byte 8 of the header. The entries and the directory's CRC stay as
// they were, which is why the case using it also expects a CRC mismatch.
void SetEntryCount(std::vector<uint8_t>& pack, uint32_t count) {
  StoreLittleEndian32(count, pack.data() + 8);
}

void MakeRootAFile(std::vector<uint8_t>& pack) {
  PackEntry root = EntryAt(pack, 0);
  root.flags = 0;
  SetEntryAt(pack, 0, root);
}

// The part of a PackProblem the cases compare. The expected and found values are left out, so a
// case need not know the CRCs.
struct Found {
  PackProblemCode code;
  uint32_t entryIndex;
  bool operator==(const Found&) const = default;
};

struct ReaderCase {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> damage;
  std::vector<Found> problems;  // in the order the mount checks them
  size_t headLength;            // bytes read from the start of the file
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReaderCase. Without it, a failure would print the case as raw bytes.
void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.name; }

using Code = PackProblemCode;
// A head of 16 + 4 * 24 = 112 bytes means that header and directory were both read. The pack cut
// to 64 bytes still declares four entries, which need 112, so reading stops after the 16 bytes of
// the header.
const ReaderCase kReaderCases[] = {
    {"sound", [](auto&) {}, {}, 16 + 4 * 24},
    {"empty file", [](auto& p) { p.clear(); }, {{Code::kHeaderTooShort, 0}}, 0},
    {"cut in the header", [](auto& p) { p.resize(10); }, {{Code::kHeaderTooShort, 0}}, 10},
    {"cut in the directory", [](auto& p) { p.resize(16 + 24 * 2); }, {{Code::kDirectoryTooShort, 0}}, 16},
    // No entry 0 is told before the CRC; a root of the wrong kind after it.
    {"no entries, stale CRC",
     [](auto& p) { SetEntryCount(p, 0); },
     {{Code::kNoRootDirectory, 0}, {Code::kDirectoryCrcMismatch, 0}},
     16},
    {"root is a file, stale CRC",
     [](auto& p) { MakeRootAFile(p); },
     {{Code::kDirectoryCrcMismatch, 0}, {Code::kNoRootDirectory, 0}},
     16 + 4 * 24},
    {"ranges in entry order",
     [](auto& p) {
       PackEntry maps = EntryAt(p, 1);
       // The children of maps start at entry 3, so nine of them would end at 12 in a directory of
       // four.
       maps.childCount = 9;
       SetEntryAt(p, 1, maps);
       PackEntry sky = EntryAt(p, 2);
       sky.dataOffset = 0xFFFFFFF0;
       SetEntryAt(p, 2, sky);
       // Without a new CRC, the edits above would add a kDirectoryCrcMismatch to the two range
       // problems.
       RefreshDirectoryCrc(p);
     },
     {{Code::kChildRangeOutside, 1}, {Code::kDataRangeOutside, 2}},
     16 + 4 * 24},
};

class PackReaderTest : public testing::TestWithParam<ReaderCase> {};

// From a source that checks every read against the file, and from memory:
// the same problems and head, and no read past the end.
TEST_P(PackReaderTest, FindsTheMountsProblemsInItsOrder) {
  std::vector<uint8_t> pack = SamplePack();
  GetParam().damage(pack);
  PackDirectory directory;
  const auto readAt = [&](uint64_t offset, uint8_t* bytes, size_t length) {
    EXPECT_LE(offset + length, pack.size()) << "a read past the end of the file";
    // The expectation above only records the failure; returning here keeps memcpy inside the
    // vector.
    if (offset + length > pack.size()) return false;
    std::memcpy(bytes, pack.data() + offset, length);
    return true;
  };
  // True even for damaged packs: the result says whether the source could be read, and damage is
  // told in directory.problems.
  ASSERT_TRUE(ReadPackDirectory(pack.size(), readAt, directory));
  for (const PackDirectory& read : {directory, ReadPackDirectory(pack)}) {
    std::vector<Found> found;
    for (const PackProblem& problem : read.problems) found.push_back({problem.code, problem.entryIndex});
    EXPECT_EQ(found, GetParam().problems);
    EXPECT_EQ(read.head, std::vector<uint8_t>(pack.begin(), pack.begin() + GetParam().headLength));
    // A head longer than the header shows that the directory was read, and then all four entries
    // are expected, even with a stale CRC.
    const bool directoryFits = GetParam().headLength > kHeaderSize;
    EXPECT_EQ(read.entries.size(), directoryFits ? 4u : 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Packs, PackReaderTest, testing::ValuesIn(kReaderCases), [](const auto& info) {
  std::string name = info.param.name;
  // Test names may hold only letters, digits and underscores, so "cut in the header" becomes
  // "cut_in_the_header". The cast is needed because isalnum is undefined for negative char values.
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

TEST(PackReaderSourceTest, AFailedReadIsNoProblemOfThePack) {
  const std::vector<uint8_t> pack = SamplePack();
  // The reader makes one read at 0 for the header and one at kHeaderSize for the directory; each
  // is made to fail in turn.
  for (const uint64_t failingOffset : {uint64_t{0}, uint64_t{kHeaderSize}}) {
    PackDirectory directory;
    const auto readAt = [&](uint64_t offset, uint8_t* bytes, size_t length) {
      if (offset == failingOffset) return false;
      std::memcpy(bytes, pack.data() + offset, length);
      return true;
    };
    EXPECT_FALSE(ReadPackDirectory(pack.size(), readAt, directory)) << "failing at " << failingOffset;
    EXPECT_TRUE(directory.problems.empty());
  }
}

}  // namespace
}  // namespace packformat
