/*
 * Checks mounting and unmounting against a small pack of four entries and against damaged copies
 * of it. The damage table breaks one rule per case and repairs the directory checksum where
 * another check is meant to fail; each case runs for three ways to mount. The remaining tests
 * cover streams, the preload table, sizes near 4 GiB, path normalization and the removal of packs.
 * Where a CZFile opens a name, the test first points the global fileLayerSettings.packRegistry at
 * its own registry.
 */
#include "filelayer/pack_mount.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

#include "filelayer/cz_file.h"
#include "filelayer/testing/test_support.h"
#include "packformat/checksums.h"

namespace filelayer {
namespace {

using packformat::EntryAt;
using packformat::PackEntry;
using packformat::SetEntryAt;

// root (0): maps/ (1), sky.tga (2); maps (1): level1.map (3).
std::vector<uint8_t> MountSamplePack() {
  return test::BuildTestPack({{"sky.tga", false, {1, 2, 3, 4}}, {"maps/level1.map", false, {5, 6}}}, false);
}

using test::MountKind;

// One way to make a mount fail. damage edits the pack's bytes and may be null, when the pack stays
// whole and preloadNames alone cause the refusal.
struct DamageCase {
  const char* label;
  std::function<void(std::vector<uint8_t>&)> damage;
  std::vector<std::string> preloadNames;
  MountError expected;
};
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.label; }  // its name in test listings

// Overwrites the entry count at byte 8 of the header and leaves the checksum alone; a case that
// must get past the checksum calls RefreshDirectoryCrc itself.
void SetEntryCount(std::vector<uint8_t>& pack, uint32_t count) {
  packformat::StoreLittleEndian32(count, pack.data() + 8);
}

// Makes a damage function that rewrites one directory entry. Without the refreshed checksum,
// kMountDirectoryCrcMismatch could hide the error that the changed field should give. index and
// change are captured by value, as the function outlives this call in the table.
template <typename Change>
std::function<void(std::vector<uint8_t>&)> ChangeEntry(uint32_t index, Change change) {
  return [index, change](std::vector<uint8_t>& pack) {
    PackEntry entry = EntryAt(pack, index);
    change(entry);
    SetEntryAt(pack, index, entry);
    packformat::RefreshDirectoryCrc(pack);
  };
}

// The directory starts at byte 16 with 24 bytes per entry, so the four entries end at 112; the cut
// at 64 keeps two of them. Entry 1 has its one child at 3, and a count of 2 reaches 5, past the 4
// entries. The wrapping cases would slip through a sum done in 32 bits: 0xFFFFFFFF + 1 gives 0 and
// 0xFFFFFFFE + 4 gives 2, both seemingly in range.
const DamageCase kDamageCases[] = {
    {"cut inside the header", [](std::vector<uint8_t>& pack) { pack.resize(10); }, {}, kMountHeaderTooShort},
    {"cut inside the directory",
     [](std::vector<uint8_t>& pack) { pack.resize(16 + 24 * 2); },
     {},
     kMountDirectoryTooShort},
    {"entry count past the file",
     [](std::vector<uint8_t>& pack) { SetEntryCount(pack, 0xFFFFFFFFu); },
     {},
     kMountDirectoryTooShort},
    {"directory byte changed",
     [](std::vector<uint8_t>& pack) { pack[16 + 24 + 1] ^= 1; },
     {},
     kMountDirectoryCrcMismatch},
    {"no entries",
     [](std::vector<uint8_t>& pack) {
       SetEntryCount(pack, 0);
       packformat::RefreshDirectoryCrc(pack);
     },
     {},
     kMountNoRootDirectory},
    {"root is a file",
     ChangeEntry(0,
                 [](PackEntry& e) {
                   // An empty range at byte 16 lies inside the pack, so the lost directory flag is
                   // what the mount has to refuse.
                   e.flags = 0;
                   e.dataOffset = 16;
                   e.storedSize = 0;
                 }),
     {},
     kMountNoRootDirectory},
    {"children pass the entry count",
     ChangeEntry(1, [](PackEntry& e) { e.childCount = 2; }),
     {},
     kMountChildRangeOutside},
    {"child range wraps a u32",
     ChangeEntry(1, [](PackEntry& e) { e.firstChild = 0xFFFFFFFFu; }),
     {},
     kMountChildRangeOutside},
    {"data passes the end",
     ChangeEntry(3,
                 [](PackEntry& e) {
                   // Entry 3 holds the pack's last bytes, so one byte more passes the end.
                   e.storedSize += 1;
                   e.unpackedSize += 1;
                 }),
     {},
     kMountDataRangeOutside},
    {"data range wraps a u32",
     ChangeEntry(2, [](PackEntry& e) { e.dataOffset = 0xFFFFFFFEu; }),
     {},
     kMountDataRangeOutside},
    {"preload a missing name", nullptr, {"none.tga"}, kMountPreloadNameMissing},
    {"preload a directory", nullptr, {"maps"}, kMountPreloadNameMissing},
};

class MountRefusalTest : public testing::TestWithParam<std::tuple<DamageCase, MountKind>> {};

// Besides the error, the count of mounted packs must stay 0, since a refused pack may not reach
// the list.
TEST_P(MountRefusalTest, RefusesTheDamagedPack) {
  const auto& [c, kind] = GetParam();
  std::vector<uint8_t> pack = MountSamplePack();
  if (c.damage) c.damage(pack);
  testsupport::TempDirectory directory;
  PackRegistry registry;
  EXPECT_EQ(test::MountTestPack(registry, directory, kind, pack, "data", c.preloadNames), 0);
  EXPECT_EQ(registry.mountError, c.expected);
  EXPECT_EQ(registry.mountedPacks.count, 0u);
}

INSTANTIATE_TEST_SUITE_P(Damage, MountRefusalTest,
                         testing::Combine(testing::ValuesIn(kDamageCases),
                                          testing::Values(MountKind::kDiskFile, MountKind::kLoadedFile,
                                                          MountKind::kImage)),
                         [](const testing::TestParamInfo<MountRefusalTest::ParamType>& info) {
                           std::string name = std::string(std::get<0>(info.param).label) + " " +
                                              test::MountKindName(std::get<1>(info.param));
                           // GoogleTest accepts only letters, digits and '_' in these names, so
                           // "no entries" becomes "no_entries". The cast is needed because isalnum
                           // is undefined for negative char values.
                           for (char& c : name) {
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

TEST(MountTest, UnreadablePackFileIsRefused) {
  testsupport::TempDirectory directory;
  PackRegistry registry;
  EXPECT_EQ(MountPackFile(registry, directory.Path("missing.pak").c_str(), "data"), 0);
  EXPECT_EQ(registry.mountError, kMountCannotOpen);
}

// A pack file its host opened (for a path the File layer's names cannot
// spell) mounts as from its path, read on demand or loaded; no stream is refused.
TEST(MountTest, PackStreamMountsAsItsFileDoes) {
  test::SettingsGuard guard;
  testsupport::TempDirectory directory;
  testsupport::WriteBytes(directory.Path("sample.pak"), MountSamplePack());
  PackRegistry registry;
  // CZFile::Open searches the registry set here, so without this line the mounted pack would not
  // be asked for the name below.
  fileLayerSettings.packRegistry = &registry;
  for (const int32_t loadToMemory : {0, 1}) {
    MountOptions options;
    options.loadToMemory = loadToMemory;
    ASSERT_EQ(
        MountPackStream(registry, std::fopen(directory.Path("sample.pak").c_str(), "rb"), "data", options),
        1);
    CZFile file;
    ASSERT_EQ(file.Open("data/maps/level1.map", kModeRead), 1) << loadToMemory;
    uint8_t bytes[2] = {};
    ASSERT_EQ(file.Read(bytes, 2), 1);
    EXPECT_EQ(bytes[0], 5);
    EXPECT_EQ(bytes[1], 6);
    file.Close();
    EXPECT_EQ(registry.mountedPacks.At(0)->packFile.memory != nullptr, loadToMemory == 1);
    UnmountAll(registry);
  }
  EXPECT_EQ(MountPackStream(registry, nullptr, "data"), 0);
  EXPECT_EQ(registry.mountError, kMountCannotOpen);
}

TEST(MountTest, PreloadTableHoldsTheChosenEntries) {
  PackRegistry registry;
  // The first and third names both turn into "maps/level1.map", so the third finds the entry
  // already flagged and is skipped. Slots follow the order of the names: 0 for level1.map, 1 for
  // sky.tga.
  ASSERT_EQ(
      MountPackImage(registry, MountSamplePack(), "data", {"Maps\\Level1.map", "sky.tga", "maps/level1.map"}),
      1);
  MountedPack& pack = *registry.mountedPacks.At(0);
  ASSERT_EQ(pack.preloadSlots.size(), 2u);  // a name given twice takes one slot
  for (uint16_t slot = 0; slot < 2; ++slot) {
    PackEntry* entry = pack.preloadSlots[slot].entry;
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->flags & packformat::kFlagPreloaded);
    EXPECT_EQ(entry->preloadSlot, slot);
    EXPECT_EQ(pack.PreloadedData(entry), pack.preloadSlots[slot].data);
    EXPECT_EQ(packformat::Summ(pack.preloadSlots[slot].data, entry->storedSize), entry->dataSum);
  }
  // A slot that holds fewer bytes than its entry's readers take serves nothing.
  pack.preloadSlots[1].dataSize -= 1;
  // The slot now claims 3 bytes where sky.tga's readers take 4.
  EXPECT_EQ(pack.PreloadedData(pack.preloadSlots[1].entry), nullptr);
  // Entries outside the table are not preloaded, whatever their slot number says.
  PackEntry& root = pack.entries[0];
  root.flags |= packformat::kFlagPreloaded;
  EXPECT_EQ(pack.PreloadedData(&root), nullptr);
}

// Sizes and offsets are u32. A pack file one byte short of 4 GiB mounts and
// serves an entry that ends at its last byte, from disk and preloaded; one of
// 4 GiB is refused whole. Both files are sparse.
TEST(MountTest, PackFilesAtTheFourGibibyteLimit) {
  test::SettingsGuard guard;
  testsupport::TempDirectory directory;
  const std::string path = directory.Path("big.pak");
  constexpr uint64_t kLongest = 0xFFFFFFFFu;
  const std::vector<uint8_t> sky = {1, 2, 3, 4};
  std::vector<uint8_t> pack = MountSamplePack();
  // sky.tga now starts at 0xFFFFFFFB, and 4 bytes on is 0xFFFFFFFF, exactly the file's size, so
  // the range is still valid with no byte to spare.
  ChangeEntry(2, [](PackEntry& entry) { entry.dataOffset = 0xFFFFFFFFu - 4; })(pack);
  testsupport::WriteBytes(path, pack);
  // Grows the file to 4 bytes short of its final size; the append below then puts the data where
  // the entry points.
  std::filesystem::resize_file(path, kLongest - sky.size());
  {
    std::ofstream tail(path, std::ios::binary | std::ios::app);
    tail.write(reinterpret_cast<const char*>(sky.data()), static_cast<std::streamsize>(sky.size()));
  }
  ASSERT_EQ(std::filesystem::file_size(path), kLongest);

  PackRegistry registry;
  fileLayerSettings.packRegistry = &registry;
  // Runs once without and once with a preload slot, and each time opens the entry both on demand
  // and loaded, so four opens must give the same bytes.
  for (const auto& preload : {std::vector<std::string>{}, std::vector<std::string>{"sky.tga"}}) {
    ASSERT_EQ(MountPackFile(registry, path.c_str(), "data", {.preloadNames = preload}), 1)
        << registry.mountError;
    for (int32_t loadToMemory : {0, 1}) {
      CZFile file(0);
      ASSERT_EQ(file.Open("data/sky.tga", kModeRead, loadToMemory), 1) << file.error;
      std::vector<uint8_t> read(sky.size());
      EXPECT_EQ(file.Read(read.data(), static_cast<int32_t>(read.size())), 1);
      EXPECT_EQ(read, sky);
      EXPECT_EQ(file.Read(read.data(), 1), 0);
    }
    UnmountAll(registry);
  }

  // One more byte makes 0x100000000, which a u32 would cut to 0; the mount must refuse the file by
  // its full size.
  std::filesystem::resize_file(path, kLongest + 1);
  EXPECT_EQ(MountPackFile(registry, path.c_str(), "data"), 0);
  EXPECT_EQ(registry.mountError, kMountCannotOpen);
  EXPECT_EQ(registry.mountedPacks.count, 0u);
  EXPECT_EQ(std::filesystem::file_size(path), kLongest + 1);
}

// The flag is set in sky.tga's entry with a matching checksum, so the pack mounts and the clearing
// in LoadDirectory is what must remove it.
TEST(MountTest, PreloadedFlagsInTheFileAreIgnored) {
  std::vector<uint8_t> image = MountSamplePack();
  PackEntry entry = EntryAt(image, 2);
  entry.flags |= packformat::kFlagPreloaded;
  SetEntryAt(image, 2, entry);
  packformat::RefreshDirectoryCrc(image);
  PackRegistry registry;
  ASSERT_EQ(MountPackImage(registry, image, "data"), 1);
  EXPECT_FALSE(registry.mountedPacks.At(0)->entries[2].flags & packformat::kFlagPreloaded);
}

// given is the path passed in and mountPath the result expected. The current-directory test reuses
// the struct, there with mountPath as the expected current directory and the field
// currentDirectory unread.
struct MountPathCase {
  const char* currentDirectory;
  const char* given;
  const char* mountPath;
};

// "Sub" is relative and gets "/data" in front, while "/X/" begins with '/' and ignores the current
// directory. "/" loses its only character and mounts at the empty path.
TEST(MountTest, MountPathIsNormalizedWithoutTrailingSlash) {
  for (const MountPathCase& c :
       {MountPathCase{"", "Textures\\", "textures"}, MountPathCase{"", "/", ""},
        MountPathCase{"/data", "Sub", "/data/sub"}, MountPathCase{"/data", "/X/", "/x"},
        MountPathCase{"", "C:\\Game\\", "c:/game"}}) {
    PackRegistry registry;
    ASSERT_EQ(SetCurrentDirectory(registry, c.currentDirectory), 1);
    ASSERT_EQ(MountPackImage(registry, MountSamplePack(), c.given), 1);
    EXPECT_EQ(registry.mountedPacks.At(0)->mountPath, c.mountPath) << c.given;
  }
}

TEST(MountTest, CurrentDirectoryMustKeepNormalizationStable) {
  PackRegistry registry;
  for (const MountPathCase& c : {MountPathCase{"", "/Data/", "/data"},
                                 MountPathCase{"", "C:\\Game", "c:/game"}, MountPathCase{"", "/", ""}}) {
    EXPECT_EQ(SetCurrentDirectory(registry, c.given), 1);
    EXPECT_EQ(registry.currentDirectory, c.mountPath);
  }
  // A refused directory must leave the earlier one in place, so a known value is set first.
  ASSERT_EQ(SetCurrentDirectory(registry, "/data"), 1);
  EXPECT_EQ(SetCurrentDirectory(registry, "relative/dir"), 0);
  EXPECT_EQ(registry.currentDirectory, "/data");
}

TEST(MountTest, UnmountAllForgetsEveryPack) {
  PackRegistry registry;
  ASSERT_EQ(MountPackImage(registry, MountSamplePack(), "a", {"sky.tga"}), 1);
  ASSERT_EQ(MountPackImage(registry, MountSamplePack(), "b"), 1);
  ASSERT_TRUE(registry.Exists("b/sky.tga"));
  UnmountAll(registry);
  EXPECT_EQ(registry.mountedPacks.count, 0u);
  EXPECT_FALSE(registry.Exists("a/sky.tga"));
  EXPECT_FALSE(registry.Exists("b/sky.tga"));
}

// The list holds older, other, newer at 0, 1, 2. The first unmount takes 2 and the second takes 0,
// which leaves "other" at 0, so the pack mounted at the end lands at 1.
TEST(MountTest, UnmountPackTakesTheLatestPackAtItsPathOnly) {
  PackRegistry registry;
  const std::vector<uint8_t> older =
      test::BuildTestPack({{"sky.tga", false, {1}}, {"old.txt", false, {2}}}, false);
  const std::vector<uint8_t> newer = test::BuildTestPack({{"sky.tga", false, {3}}}, false);
  ASSERT_EQ(MountPackImage(registry, older, "data"), 1);
  ASSERT_EQ(MountPackImage(registry, MountSamplePack(), "other"), 1);
  ASSERT_EQ(MountPackImage(registry, newer, "data"), 1);

  EXPECT_EQ(UnmountPack(registry, "Data\\"), UnmountResult::kUnmounted);  // normalized as mounting does
  ASSERT_EQ(registry.mountedPacks.count, 2u);
  // Three entries identify the older pack; the newer one has only a root and sky.tga.
  EXPECT_EQ(registry.mountedPacks.At(0)->entries.size(), 3u);  // root, sky.tga, old.txt
  EXPECT_TRUE(registry.Exists("data/old.txt"));
  EXPECT_EQ(registry.mountedPacks.At(1)->mountPath, "other");

  EXPECT_EQ(UnmountPack(registry, "data"), UnmountResult::kUnmounted);
  EXPECT_FALSE(registry.Exists("data/sky.tga"));
  EXPECT_EQ(UnmountPack(registry, "data"), UnmountResult::kNotMounted);
  EXPECT_EQ(UnmountPack(registry, "oth"), UnmountResult::kNotMounted);  // a prefix is not the mount path
  EXPECT_TRUE(registry.Exists("other/maps/level1.map"));
  ASSERT_EQ(MountPackImage(registry, newer, "data"), 1);  // the list takes new packs after removals
  EXPECT_EQ(registry.mountedPacks.At(1)->mountPath, "data");
}

}  // namespace
}  // namespace filelayer
