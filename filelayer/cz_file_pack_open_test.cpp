/*
 * Opens the entries of a small sample pack through CZFile and compares what comes back with the
 * bytes the pack was built from. The fixture builds the pack in memory and points the global
 * settings at its own registry; a test then mounts the pack, opens files by name or by entry, and
 * checks the result, the error code and the object's fields. Damage to the pack's bytes has to be
 * done before the mount, while cutting the pack file on disk or spoiling the preload cache comes
 * after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "filelayer/cz_file.h"
#include "filelayer/pack_mount.h"
#include "filelayer/testing/image_allocation_tracker.h"
#include "filelayer/testing/test_support.h"
#include "packformat/checksums.h"
#include "testsupport/test_bytes.h"

namespace filelayer {
namespace {

using packformat::PackEntry;
using test::MountKind;

// The sample pack, mounted at <temp>/game:
//   text/readme.txt      100,000 bytes of text, compressed
//   textures/floor.bmp   500 random bytes, stored
//   textures/sky.tga     3,000 random bytes, stored
constexpr uint32_t kReadmeIndex = 3;

// The members are public because the damage helpers of DamagedEntryTest reach them through a
// PackOpenTest reference, which protected access would not allow from a derived class.
class PackOpenTest : public testing::Test {
 public:
  PackOpenTest()
      : sky_(testsupport::Noise(3000, 1)),
        floor_(testsupport::Noise(500, 2)),
        readme_(testsupport::TextLikeBytes(100000, 3)),
        mountRoot_(directory_.Path("game")) {
    // CZFile::Open finds packs through this global pointer, so the fixture's own registry has to
    // be in place before a test mounts or opens something.
    fileLayerSettings.packRegistry = &registry_;
    pack_ = test::BuildTestPack({{"textures/sky.tga", false, sky_},
                                 {"textures/floor.bmp", false, floor_},
                                 {"text/readme.txt", false, readme_}},
                                true);
  }

  // Mounts pack_ as it stands at the time of the call, so a change to the pack's bytes must be
  // made first. The result is 1 on success. Entries named in preloadNames also get their stored
  // bytes into the preload cache.
  int32_t MountSample(MountKind kind, const std::vector<std::string>& preloadNames = {}) {
    return test::MountTestPack(registry_, directory_, kind, pack_, mountRoot_, preloadNames);
  }
  std::string Name(std::string_view inPack) const { return mountRoot_ + "/" + std::string(inPack); }
  // Needs a mounted pack, so call it after MountSample has succeeded and not after the pack is
  // unmounted.
  MountedPack& FirstPack() { return *registry_.mountedPacks.At(0); }
  // The result points into the mounted pack's own entry table, so it can be compared with an
  // element of entries or handed to Open as the entry.
  PackEntry* EntryOf(std::string_view inPack) { return FirstPack().Lookup(Name(inPack), true); }
  // Rewrites one entry of the pack before mounting, keeping the directory CRC right.
  void ChangeEntry(uint32_t index, const std::function<void(PackEntry&)>& change) {
    // Work on a copy: the callback may resize pack_, as OversizeStoredSize does, and a pointer
    // into the old bytes would then dangle.
    PackEntry entry = packformat::EntryAt(pack_, index);
    change(entry);
    packformat::SetEntryAt(pack_, index, entry);
    packformat::RefreshDirectoryCrc(pack_);
  }

  // Tests overwrite fileLayerSettings and do not put the values back themselves; they rely on this
  // guard. As the first member it is destroyed last, after the registry that the settings point
  // to.
  test::SettingsGuard settings_;
  testsupport::TempDirectory directory_;
  PackRegistry registry_;  // after directory_: packs close before their files are removed
  std::vector<uint8_t> sky_, floor_, readme_, pack_;
  std::string mountRoot_;
};

// Checks the assumptions other tests build on: the readme sits at kReadmeIndex and is compressed,
// and sky.tga is stored. If the pack builder ordered or packed entries differently, this fails
// first and shows why the others do.
TEST_F(PackOpenTest, SampleHoldsWhatTheTestsExpect) {
  ASSERT_EQ(MountSample(MountKind::kImage), 1);
  ASSERT_EQ(EntryOf("text/readme.txt"), &FirstPack().entries[kReadmeIndex]);
  EXPECT_TRUE(packformat::IsCompressed(*EntryOf("text/readme.txt")));
  EXPECT_FALSE(packformat::IsCompressed(*EntryOf("textures/sky.tga")));
}

class StoredEntryTest : public PackOpenTest, public testing::WithParamInterface<MountKind> {};

// A stored entry opened without loadToMemory is a sub-file: it keeps a pointer to the pack and has
// neither an image nor a stream of its own.
TEST_P(StoredEntryTest, ReadsThroughThePackFileAndStopsAtTheEnd) {
  ASSERT_EQ(MountSample(GetParam()), 1);
  CZFile sky, floor;
  // The lookup has to ignore case and accept a backslash, since the pack holds this name as
  // textures/sky.tga.
  ASSERT_EQ(sky.Open(Name("Textures\\Sky.TGA").c_str(), kModeRead), 1);
  ASSERT_EQ(floor.Open(Name("textures/floor.bmp").c_str(), kModeRead), 1);
  EXPECT_EQ(sky.pack, &FirstPack());
  EXPECT_EQ(sky.memory, nullptr);
  EXPECT_EQ(sky.stream, nullptr);
  EXPECT_EQ(sky.size, sky_.size());

  // Both sub-files share the pack file; each read seeks it anew.
  std::vector<uint8_t> out(1000), floorOut(100);
  ASSERT_EQ(sky.Read(out.data(), 1000), 1);
  ASSERT_EQ(floor.Read(floorOut.data(), 100), 1);
  EXPECT_TRUE(std::equal(floorOut.begin(), floorOut.end(), floor_.begin()));
  // The floor read in between moved the shared pack file, yet this read must continue at byte 1000
  // of sky.tga, because the position is kept per object.
  ASSERT_EQ(sky.Read(out.data(), 1000), 1);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), sky_.begin() + 1000));
  EXPECT_EQ(sky.Tell(), 2000u);

  // 2990 + 10 is exactly the size of 3000, so this is the last read of 10 bytes that fits.
  ASSERT_EQ(sky.Seek(2990), 1);
  ASSERT_EQ(sky.Read(out.data(), 10), 1);
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + 10, sky_.end() - 10));
  // A read that does not fit is refused whole, and running off the end is not an error, so the
  // code stays 0. 3000 starts at the end, 2995 + 10 = 3005 crosses it, and 0xFFFFFFF0 is 16 below
  // 2^32, so adding a data offset of 16 or more would wrap in 32 bits.
  for (uint32_t position : {3000u, 2995u, 0xFFFFFFF0u}) {
    ASSERT_EQ(sky.Seek(position), 1);
    EXPECT_EQ(sky.Read(out.data(), 10), 0) << position;
    EXPECT_EQ(sky.error, 0);
  }
  // A refused write to a sub-file sets an error code, unlike a write to a memory image, which
  // leaves the code at 0.
  EXPECT_EQ(sky.Write("x", 1), 0);
  EXPECT_EQ(sky.error, kErrorCannotWrite);

  CZFile loaded;
  ASSERT_EQ(loaded.Open(Name("textures/sky.tga").c_str(), kModeRead, /*loadToMemory=*/1), 1);
  // The loaded copy has let go of the pack and stands on its own image.
  EXPECT_EQ(loaded.pack, nullptr);
  ASSERT_NE(loaded.memory, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(loaded.memory, loaded.memory + loaded.size), sky_);
}

// The expectations are the same for the three kinds of mount, since a sub-file reads through the
// pack's own CZFile whatever lies behind it.
INSTANTIATE_TEST_SUITE_P(Mounts, StoredEntryTest,
                         testing::Values(MountKind::kDiskFile, MountKind::kLoadedFile, MountKind::kImage),
                         [](const testing::TestParamInfo<MountKind>& info) {
                           return test::MountKindName(info.param);
                         });

// Which way a compressed entry is opened.
enum class CompressedCase { kInMemoryPack, kPreloaded, kFromDisk };
// This value is negative too, so a check for a short buffer must also ask whether there is a
// buffer at all.
constexpr int64_t kNoBuffer = INT64_MIN;
struct CompressedOpenCase {
  CompressedCase source;
  int64_t capacityChange;  // added to the capacity the case needs; kNoBuffer: the object allocates
};
// GoogleTest finds this overload by argument type and uses it to show the parameter when a case
// fails.
void PrintTo(const CompressedOpenCase& c, std::ostream* out) {
  *out << static_cast<int>(c.source) << (c.capacityChange == kNoBuffer ? " owned" : " ") << c.capacityChange;
}

class CompressedEntryTest : public PackOpenTest, public testing::WithParamInterface<CompressedOpenCase> {};

// A compressed entry becomes a memory image even though loadToMemory is 0. The three sources share
// the decoder but need different buffer sizes, and each is tried with an exact fit, one byte too
// few and no caller buffer.
TEST_P(CompressedEntryTest, DecodesIntoTheImageItNeeds) {
  const CompressedOpenCase& c = GetParam();
  switch (c.source) {
    case CompressedCase::kInMemoryPack:
      ASSERT_EQ(MountSample(MountKind::kImage), 1);
      break;
    case CompressedCase::kPreloaded:
      ASSERT_EQ(MountSample(MountKind::kDiskFile, {"text/readme.txt"}), 1);
      break;
    case CompressedCase::kFromDisk:
      ASSERT_EQ(MountSample(MountKind::kDiskFile), 1);
      break;
  }
  // Read from disk, the stored bytes and the image share one buffer, so it takes the in-place
  // capacity. The other two sources decode from memory outside the image and need just the 100,000
  // bytes of the result.
  const uint64_t needed =
      c.source == CompressedCase::kFromDisk ? packformat::InPlaceCapacity(readme_.size()) : readme_.size();
  const bool withBuffer = c.capacityChange != kNoBuffer;
  // The array is larger than the capacity reported to Open, so the short case tests the number
  // passed in and not the real end of the memory.
  std::vector<uint8_t> buffer(needed + 64);
  uint32_t capacity = withBuffer ? static_cast<uint32_t>(needed + c.capacityChange) : 0;
  const uint32_t capacityGiven = capacity;
  const int liveBefore = test::LiveOwnedImages();

  CZFile file;
  testing::internal::CaptureStdout();
  // The buffer pointer is passed in the owned case as well; the null capacity pointer is what
  // makes the object allocate its own image.
  const int32_t result = file.Open(Name("text/readme.txt").c_str(), kModeRead, 0, 0, buffer.data(),
                                   withBuffer ? &capacity : nullptr);
  // Silence shows that a good preload slot was used as it is: dropping one would have logged a
  // line before the retry.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // With one byte too few the open is refused when the image is taken. The caller's capacity must
  // come back unchanged and no allocated image may be left behind.
  if (c.capacityChange < 0 && withBuffer) {
    EXPECT_EQ(result, 0);
    EXPECT_EQ(file.error, kErrorCannotOpen);
    EXPECT_EQ(capacity, capacityGiven);
    EXPECT_EQ(test::LiveOwnedImages(), liveBefore);
    return;
  }
  ASSERT_EQ(result, 1);
  EXPECT_EQ(file.pack, nullptr);
  EXPECT_EQ(file.entry, nullptr);
  EXPECT_EQ(file.stream, nullptr);
  EXPECT_EQ(file.size, readme_.size());
  if (withBuffer) {
    // On success the variable holds the unpacked size, also from disk, where the capacity passed
    // in was the in-place one.
    EXPECT_EQ(capacity, readme_.size());
    EXPECT_EQ(file.memory, buffer.data());
    EXPECT_EQ(file.ownsMemory, 0);
  } else {
    EXPECT_EQ(file.ownsMemory, 1);
    EXPECT_EQ(test::LiveOwnedImages(), liveBefore + 1);
  }
  std::vector<uint8_t> out(readme_.size());
  ASSERT_EQ(file.Read(out.data(), static_cast<int32_t>(out.size())), 1);
  EXPECT_EQ(out, readme_);
}

INSTANTIATE_TEST_SUITE_P(Buffers, CompressedEntryTest,
                         testing::Values(CompressedOpenCase{CompressedCase::kInMemoryPack, 0},
                                         CompressedOpenCase{CompressedCase::kInMemoryPack, -1},
                                         CompressedOpenCase{CompressedCase::kInMemoryPack, kNoBuffer},
                                         CompressedOpenCase{CompressedCase::kPreloaded, 0},
                                         CompressedOpenCase{CompressedCase::kPreloaded, -1},
                                         CompressedOpenCase{CompressedCase::kPreloaded, kNoBuffer},
                                         CompressedOpenCase{CompressedCase::kFromDisk, 0},
                                         CompressedOpenCase{CompressedCase::kFromDisk, -1},
                                         CompressedOpenCase{CompressedCase::kFromDisk, kNoBuffer}));

// A cached copy that fails its sum is given up for good, and the open still succeeds from the pack
// file. The second pass of the loop proves that the drop lasts: it reads the disk at once and logs
// nothing.
TEST_F(PackOpenTest, DamagedPreloadSlotIsDroppedWithOneLine) {
  ASSERT_EQ(MountSample(MountKind::kDiskFile, {"text/readme.txt"}), 1);
  MountedPack& pack = FirstPack();
  PackEntry& entry = pack.entries[kReadmeIndex];
  // One flipped bit in the cached copy breaks its sum, while the bytes in the pack file stay
  // intact for the retry.
  pack.preloadSlots[0].data[7] ^= 0x40;

  // Room for the read from disk that follows the drop.
  std::vector<uint8_t> buffer(packformat::InPlaceCapacity(readme_.size()));
  const std::string name = Name("text/readme.txt");
  // The empty format of the second pass prints nothing; snprintf ignores the surplus name
  // argument.
  for (const char* expectedOutput : {"CZFile::Open err 23 (bad preload cache) %s\n", ""}) {
    char expected[512];
    std::snprintf(expected, sizeof expected, expectedOutput, name.c_str());
    // Set anew in each pass, because a successful open leaves the unpacked size in it and the disk
    // read needs the full capacity.
    uint32_t capacity = static_cast<uint32_t>(buffer.size());
    CZFile file;
    testing::internal::CaptureStdout();
    const int32_t result = file.Open(name.c_str(), kModeRead, 0, 0, buffer.data(), &capacity);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(capacity, readme_.size());
    EXPECT_TRUE(std::equal(readme_.begin(), readme_.end(), file.memory));
    // The cleared flag is what steers the retry to the pack file and keeps it from looping back
    // into the cache.
    EXPECT_FALSE(entry.flags & packformat::kFlagPreloaded);
    EXPECT_EQ(entry.preloadSlot, kDroppedPreloadSlot);
    EXPECT_EQ(pack.preloadSlots[0].entry, nullptr);
  }
}

// A host that takes the File layer's log lines gets the line, and its
// standard output stays clean.
std::vector<std::string> loggedLines;
// Copies the text into a string, because the pointer belongs to a temporary in the code that logs
// and is gone after the call.
void KeepLogLine(const char* line) { loggedLines.emplace_back(line); }

// With a callback set, the same line goes to the host instead of standard output, once and with
// its newline.
TEST_F(PackOpenTest, DamagedPreloadSlotLineGoesToTheHostsLogCallback) {
  ASSERT_EQ(MountSample(MountKind::kDiskFile, {"text/readme.txt"}), 1);
  FirstPack().preloadSlots[0].data[7] ^= 0x40;
  // The vector is a global and outlives a single test, so lines kept earlier have to go.
  loggedLines.clear();
  fileLayerSettings.logCallback = KeepLogLine;

  std::vector<uint8_t> buffer(packformat::InPlaceCapacity(readme_.size()));
  uint32_t capacity = static_cast<uint32_t>(buffer.size());
  const std::string name = Name("text/readme.txt");
  CZFile file;
  testing::internal::CaptureStdout();
  const int32_t result = file.Open(name.c_str(), kModeRead, 0, 0, buffer.data(), &capacity);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(loggedLines, std::vector<std::string>{"CZFile::Open err 23 (bad preload cache) " + name + "\n"});
}

// Damage done to the sample pack, and when.
struct DamagedEntryCase {
  const char* label;
  MountKind mount;
  const char* name;
  int32_t loadToMemory;
  // Changes pack_ before it is mounted; empty when the damage is done to the file afterwards.
  std::function<void(PackOpenTest&)> beforeMount;
  // Shortens the file on disk once the pack is mounted, so the entry table is already read and
  // still describes the missing bytes.
  bool cutFileAfterMount;
  bool readsPackFile;  // false: refused before any read of the pack file
};
void PrintTo(const DamagedEntryCase& c, std::ostream* out) { *out << c.label; }

class DamagedEntryTest : public PackOpenTest, public testing::WithParamInterface<DamagedEntryCase> {
 public:
  // Leaves dataSum as it was, so the sum check fails before the decoder runs. From disk this
  // reports kErrorCannotRead; an in-memory pack that checks sums would report
  // kErrorDataSumMismatch instead.
  static void FlipStoredByte(PackOpenTest& t) {
    t.pack_[packformat::EntryAt(t.pack_, kReadmeIndex).dataOffset + 100] ^= 1;
  }
  // Drops the last 8 stored bytes and sums the rest again, so the sum check passes and the decoder
  // has to notice the missing end.
  static void CutStream(PackOpenTest& t) {
    t.ChangeEntry(kReadmeIndex, [&t](PackEntry& e) {
      e.storedSize -= 8;
      e.dataSum = packformat::Summ(t.pack_.data() + e.dataOffset, e.storedSize);
    });
  }
  // storedSize one past what the in-place scheme can hold, with the bytes there.
  // unpackedSize past what the stream decodes to: the image would keep a tail nobody wrote.
  static void OverstateUnpackedSize(PackOpenTest& t) {
    // The stored bytes and their sum stay right, but the stream yields 100,000 bytes where 100,010
    // are now promised, so it is the length comparison after decoding that must refuse it.
    t.ChangeEntry(kReadmeIndex, [](PackEntry& e) { e.unpackedSize += 10; });
  }
  // Makes storedSize one byte larger than the shared buffer for image and stored bytes. The pack
  // is lengthened where needed so that the range exists, and the sum is taken again over it, so
  // neither of those is the reason for the failure. From disk the size comparison refuses it
  // before the first seek.
  static void OversizeStoredSize(PackOpenTest& t) {
    t.ChangeEntry(kReadmeIndex, [&t](PackEntry& e) {
      e.storedSize = static_cast<uint32_t>(packformat::InPlaceCapacity(e.unpackedSize) + 1);
      t.pack_.resize(std::max<size_t>(t.pack_.size(), uint64_t{e.dataOffset} + e.storedSize));
      e.dataSum = packformat::Summ(t.pack_.data() + e.dataOffset, e.storedSize);
    });
  }
};

// Whatever the damage, the caller sees the same outcome: result 0, kErrorCannotRead, a closed
// object and no image left allocated.
TEST_P(DamagedEntryTest, FailsWithCannotReadAndFreesTheImage) {
  const DamagedEntryCase& c = GetParam();
  if (c.beforeMount) c.beforeMount(*this);
  ASSERT_EQ(MountSample(c.mount), 1);
  if (c.cutFileAfterMount)
    std::filesystem::resize_file(directory_.Path("sample.pak"),
                                 FirstPack().entries[kReadmeIndex].dataOffset + 10);
  const int liveBefore = test::LiveOwnedImages();
  // Disk reads of the pack file announce each chunk to the progress callback.
  static int chunksRead;
  // Being static, the counter keeps its value from one case to the next and must be reset. It is
  // static so that the lambda can use it without a capture.
  chunksRead = 0;
  // The stage is 0 for the call made at an open and 1 for a chunk read, so the sum counts chunks
  // alone.
  fileLayerSettings.progressCallback = [](int stage) { chunksRead += stage; };
  CZFile file;
  EXPECT_EQ(file.Open(Name(c.name).c_str(), kModeRead, c.loadToMemory), 0);
  EXPECT_EQ(file.error, kErrorCannotRead);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(test::LiveOwnedImages(), liveBefore);
  EXPECT_EQ(chunksRead > 0, c.readsPackFile);
}

// The disk cases read the pack file before they fail, except the oversized one, which is refused
// by its size. The in-memory cases decode from the image and so read no chunk.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedEntryTest,
    testing::Values(
        DamagedEntryCase{"stored bytes no longer match dataSum, from disk", MountKind::kDiskFile,
                         "text/readme.txt", 0, DamagedEntryTest::FlipStoredByte, false, true},
        DamagedEntryCase{"stream cut short, from disk", MountKind::kDiskFile, "text/readme.txt", 0,
                         DamagedEntryTest::CutStream, false, true},
        DamagedEntryCase{"stream cut short, in-memory pack", MountKind::kImage, "text/readme.txt", 0,
                         DamagedEntryTest::CutStream, false, false},
        DamagedEntryCase{"stream decodes to less than unpackedSize, from disk", MountKind::kDiskFile,
                         "text/readme.txt", 0, DamagedEntryTest::OverstateUnpackedSize, false, true},
        DamagedEntryCase{"stream decodes to less than unpackedSize, in-memory pack", MountKind::kImage,
                         "text/readme.txt", 0, DamagedEntryTest::OverstateUnpackedSize, false, false},
        DamagedEntryCase{"storedSize past the in-place capacity, from disk", MountKind::kDiskFile,
                         "text/readme.txt", 0, DamagedEntryTest::OversizeStoredSize, false, false},
        DamagedEntryCase{"storedSize past the in-place capacity, in-memory pack", MountKind::kImage,
                         "text/readme.txt", 0, DamagedEntryTest::OversizeStoredSize, false, false},
        DamagedEntryCase{"pack file cut after mounting, compressed", MountKind::kDiskFile, "text/readme.txt",
                         0, nullptr, true, true},
        DamagedEntryCase{"pack file cut after mounting, stored loaded", MountKind::kDiskFile,
                         "textures/sky.tga", 1, nullptr, true, true}));

// The position lies inside the entry but the bytes are gone from the file, so this is a real read
// failure with an error code, unlike a read past the entry's end.
TEST_F(PackOpenTest, SubFileReadFailsWhenThePackFileShrinks) {
  ASSERT_EQ(MountSample(MountKind::kDiskFile), 1);
  CZFile sky;
  ASSERT_EQ(sky.Open(Name("textures/sky.tga").c_str(), kModeRead), 1);
  // Cutting at the start of the readme's data takes the beginning of sky.tga away too, so even 16
  // bytes cannot be read.
  std::filesystem::resize_file(directory_.Path("sample.pak"), FirstPack().entries[kReadmeIndex].dataOffset);
  uint8_t out[16];
  EXPECT_EQ(sky.Read(out, sizeof out), 0);
  EXPECT_EQ(sky.error, kErrorCannotRead);
}

struct UnopenableCase {
  const char* label;
  const char* name;  // in the pack; "" is the mount path itself
  int32_t mode;
  int32_t packOnly;
  // Asked without a mode, so it can be 1 for a name that the open then refuses, such as a
  // directory.
  int32_t exists;  // FileExists's answer
  int32_t expectedError;
};
void PrintTo(const UnopenableCase& c, std::ostream* out) { *out << c.label; }

class UnopenableNameTest : public PackOpenTest, public testing::WithParamInterface<UnopenableCase> {};

// A pack serves neither directories nor writes, so these opens go on to the disk. There a name
// that exists in a pack gives kErrorCannotOpen; under packOnly the disk is not allowed and the
// answer is kErrorNotFound.
TEST_P(UnopenableNameTest, FallsBackToTheDiskOrFails) {
  const UnopenableCase& c = GetParam();
  ASSERT_EQ(MountSample(MountKind::kImage), 1);
  fileLayerSettings.packOnly = c.packOnly;
  const std::string name = c.name[0] ? Name(c.name) : mountRoot_;
  EXPECT_EQ(FileExists(name.c_str()), c.exists);
  CZFile file;
  EXPECT_EQ(file.Open(name.c_str(), c.mode), 0);
  EXPECT_EQ(file.error, c.expectedError);
}

// Nothing of the pack exists on disk, so a fall-back to the disk cannot open.
INSTANTIATE_TEST_SUITE_P(
    Names, UnopenableNameTest,
    testing::Values(
        UnopenableCase{"the mount path is the root directory", "", kModeRead, 0, 1, kErrorCannotOpen},
        UnopenableCase{"the root directory under packOnly", "", kModeRead, 1, 1, kErrorNotFound},
        UnopenableCase{"a directory in the pack", "textures", kModeRead, 0, 1, kErrorCannotOpen},
        UnopenableCase{"read-write of a pack file picks r+b", "textures/sky.tga", kModeReadWrite, 0, 1,
                       kErrorCannotOpen},
        UnopenableCase{"write under packOnly", "textures/sky.tga", kModeWrite, 1, 1, kErrorNotFound},
        UnopenableCase{"a name in no pack", "textures/none.tga", kModeRead, 0, 0, kErrorNotFound}));

struct PrecedenceCase {
  const char* label;
  bool directoryPackFirst;
  int32_t packOnly;
  const char* expected;  // contents read, or "" when the open fails with 2002
};
void PrintTo(const PrecedenceCase& c, std::ostream* out) { *out << c.label; }

class PrecedenceTest : public PackOpenTest, public testing::WithParamInterface<PrecedenceCase> {};

// Mounts two packs at one path, one with x as a directory and one with x as a file, beside a real
// file x on disk. The search stops at the first pack that knows the name: if that is a directory,
// the later pack's file is not considered and the disk is next.
TEST_P(PrecedenceTest, EarlierPackWinsEvenWithADirectory) {
  const PrecedenceCase& c = GetParam();
  std::filesystem::create_directory(mountRoot_);
  testsupport::WriteBytes(Name("x"), {'d', 'i', 's', 'k'});
  const std::vector<uint8_t> directoryPack = test::BuildTestPack({{"x", true, {}}}, false);
  const std::vector<uint8_t> filePack = test::BuildTestPack({{"x", false, {'p', 'a', 'c', 'k'}}}, false);
  for (const std::vector<uint8_t>* pack : c.directoryPackFirst ? std::vector{&directoryPack, &filePack}
                                                               : std::vector{&filePack, &directoryPack}) {
    ASSERT_EQ(MountPackImage(registry_, *pack, mountRoot_), 1);
  }
  fileLayerSettings.packOnly = c.packOnly;
  CZFile file;
  // Loading to memory lets the check below read the contents the same way whether they came from
  // the disk or the pack.
  const int32_t result = file.Open(Name("x").c_str(), kModeRead, 1);
  if (c.expected[0] == '\0') {
    EXPECT_EQ(result, 0);
    EXPECT_EQ(file.error, kErrorNotFound);
    return;
  }
  ASSERT_EQ(result, 1);
  EXPECT_EQ(std::string(file.memory, file.memory + file.size), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Orders, PrecedenceTest,
                         testing::Values(PrecedenceCase{"directory first: the disk", true, 0, "disk"},
                                         PrecedenceCase{"file first: the pack", false, 0, "pack"},
                                         PrecedenceCase{"directory first under packOnly", true, 1, ""}));

// An entry pointer is enough to open a file: the path is null, and the registry finds the pack
// that owns the entry.
TEST_F(PackOpenTest, OpensAnEntryGivenDirectly) {
  ASSERT_EQ(MountSample(MountKind::kDiskFile), 1);
  CZFile file;
  ASSERT_EQ(file.Open(nullptr, kModeRead, 0, 0, nullptr, nullptr, nullptr, 0, EntryOf("textures/sky.tga")),
            1);
  std::vector<uint8_t> out(sky_.size());
  ASSERT_EQ(file.Read(out.data(), static_cast<int32_t>(out.size())), 1);
  EXPECT_EQ(out, sky_);
  // The object still has sky.tga open as a sub-file, so this also covers changing from a sub-file
  // to a decompressed image.
  ASSERT_EQ(file.Open(nullptr, kModeRead, 0, 0, nullptr, nullptr, nullptr, 0, EntryOf("text/readme.txt")), 1);
  EXPECT_TRUE(std::equal(readme_.begin(), readme_.end(), file.memory));
  // The root is no entry to open.
  EXPECT_EQ(file.Open(nullptr, kModeRead, 0, 0, nullptr, nullptr, nullptr, 0, &FirstPack().entries[0]), 0);
  EXPECT_EQ(file.error, kErrorNotFound);
}

// Unmounting one pack while files opened from it are still around: a file that
// reads straight through the pack keeps it mounted until it closes; copies
// (loaded or decompressed) outlive it; a failed open leaves no hold on it.
class UnmountWithOpenFilesTest : public PackOpenTest, public testing::WithParamInterface<MountKind> {};

TEST_P(UnmountWithOpenFilesTest, SubFilesHoldThePackCopiesDoNot) {
  ASSERT_EQ(MountSample(GetParam(), {"textures/floor.bmp"}), 1);
  CZFile sky, floor, readme, loaded, refused;
  ASSERT_EQ(sky.Open(Name("textures/sky.tga").c_str(), kModeRead), 1);
  // The preload cache is used for loading to memory, so this open still attaches to the pack and
  // counts as a hold.
  ASSERT_EQ(floor.Open(Name("textures/floor.bmp").c_str(), kModeRead), 1);  // preloaded, still a sub-file
  ASSERT_EQ(readme.Open(Name("text/readme.txt").c_str(), kModeRead), 1);
  ASSERT_EQ(loaded.Open(Name("textures/sky.tga").c_str(), kModeRead, /*loadToMemory=*/1), 1);
  uint8_t tooSmall[10];
  uint32_t capacity = sizeof tooSmall;
  // The caller's buffer is too small, so the load fails after the entry was found.
  ASSERT_EQ(refused.Open(Name("textures/sky.tga").c_str(), kModeRead, 1, 0, tooSmall, &capacity), 0);
  EXPECT_EQ(refused.error, kErrorCannotOpen);

  // Two sub-files, sky and floor, hold the pack here. The refused unmount must leave it fully
  // usable, for reads as well as for new opens by name.
  EXPECT_EQ(UnmountPack(registry_, mountRoot_), UnmountResult::kFilesStillOpen);
  ASSERT_EQ(registry_.mountedPacks.count, 1u);
  std::vector<uint8_t> out(sky_.size());
  ASSERT_EQ(sky.Read(out.data(), static_cast<int32_t>(out.size())), 1);
  EXPECT_EQ(out, sky_);
  sky.Close();
  EXPECT_EQ(UnmountPack(registry_, mountRoot_), UnmountResult::kFilesStillOpen);
  // Reopening a sub-file object closes its old sub-file first.
  ASSERT_EQ(floor.Open(Name("textures/sky.tga").c_str(), kModeRead), 1);
  EXPECT_EQ(UnmountPack(registry_, mountRoot_), UnmountResult::kFilesStillOpen);
  // The open fails for lack of a name, but it closes the old sub-file first, which releases the
  // last hold.
  ASSERT_EQ(floor.Open("", kModeRead), 0);
  EXPECT_EQ(UnmountPack(registry_, mountRoot_), UnmountResult::kUnmounted);
  EXPECT_EQ(registry_.mountedPacks.count, 0u);

  // The copies read as before; the names are gone with the pack.
  std::vector<uint8_t> readmeOut(readme_.size());
  // The image was decompressed when the file was opened, so it needs nothing from the pack that is
  // now gone.
  ASSERT_EQ(readme.Read(readmeOut.data(), static_cast<int32_t>(readmeOut.size())), 1);
  EXPECT_EQ(readmeOut, readme_);
  ASSERT_EQ(loaded.Seek(0), 1);
  ASSERT_EQ(loaded.Read(out.data(), static_cast<int32_t>(out.size())), 1);
  EXPECT_EQ(out, sky_);
  CZFile gone;
  EXPECT_EQ(gone.Open(Name("textures/sky.tga").c_str(), kModeRead), 0);
  EXPECT_EQ(gone.error, kErrorNotFound);
}

INSTANTIATE_TEST_SUITE_P(Mounts, UnmountWithOpenFilesTest,
                         testing::Values(MountKind::kDiskFile, MountKind::kLoadedFile, MountKind::kImage),
                         [](const testing::TestParamInfo<MountKind>& info) {
                           return std::string(test::MountKindName(info.param));
                         });

}  // namespace
}  // namespace filelayer
