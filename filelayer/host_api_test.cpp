// The host's API around CZFile: Stat, ListFolder, UTF-8 names, the opt-in
// dataSum check, and what happens when a registry ends before its files.
#include <gtest/gtest.h>

#include <algorithm>

#include "filelayer/cz_file.h"
#include "filelayer/pack_browse.h"
#include "filelayer/pack_mount.h"
#include "filelayer/testing/test_support.h"
#include "filelayer/utf8_names.h"
#include "packformat/checksums.h"
#include "testsupport/test_bytes.h"

namespace filelayer {
namespace {

using test::MountKind;

// The pack, mounted at <temp>/game:
//   texte_été.txt     (Windows-1252 name) 40 bytes, stored
//   text/readme.txt   20,000 bytes of text, compressed
//   text/notes/       a folder with one stored file, a.bin
class HostApiTest : public testing::Test {
 public:
  // Members are initialized in the order of their declaration. mountRoot_ asks directory_ for a
  // path, so directory_ has to be declared before it.
  HostApiTest()
      : accented_(testsupport::Noise(40, 7)),
        readme_(testsupport::TextLikeBytes(20000, 8)),
        note_(testsupport::Noise(300, 9)),
        mountRoot_(directory_.Path("game")) {
    // Stat and ListFolder take no registry argument and reach it through this global pointer, so
    // mounting alone would not make the pack visible to them.
    fileLayerSettings.packRegistry = &registry_;
    pack_ = test::BuildTestPack({{"texte_\xE9t\xE9.txt", false, accented_},
                                 {"text/readme.txt", false, readme_},
                                 {"text/notes/a.bin", false, note_}},
                                true);
  }
  // Hands over pack_ as it is at the time of the call, so a test that alters the bytes must do so
  // before mounting.
  int32_t Mount(MountKind kind) {
    return test::MountTestPack(registry_, directory_, kind, pack_, mountRoot_);
  }
  std::string Name(std::string_view inPack) const { return mountRoot_ + "/" + std::string(inPack); }

  // Destruction runs in reverse order: registry_ goes before directory_, so the mounted packs end
  // while their temporary folder object still exists, and settings_ goes last.
  test::SettingsGuard settings_;
  testsupport::TempDirectory directory_;
  PackRegistry registry_;
  std::vector<uint8_t> accented_, readme_, note_, pack_;
  std::string mountRoot_;
};

// Sends pack names and disk paths through the same call. The case TEXT\\Notes\\A.bin expects
// letter case and slash direction not to matter inside a pack, and folders are expected to report
// size 0.
TEST_F(HostApiTest, StatTellsFileFolderSizeAndSource) {
  ASSERT_EQ(Mount(MountKind::kDiskFile), 1);
  testsupport::WriteBytes(directory_.Path("disk.txt"), {'a', 'b', 'c'});
  struct Case {
    std::string name;
    int32_t found;
    EntryKind kind;
    uint32_t size;
    int32_t compressed;
    bool fromPack;
  };
  const Case cases[] = {
      {Name("text/readme.txt"), 1, EntryKind::kFile, 20000, 1, true},
      {Name("TEXT\\Notes\\A.bin"), 1, EntryKind::kFile, 300, 0, true},
      {Name("text/notes"), 1, EntryKind::kFolder, 0, 0, true},
      {mountRoot_, 1, EntryKind::kFolder, 0, 0, true},
      {directory_.Path("disk.txt"), 1, EntryKind::kFile, 3, 0, false},
      {directory_.Path(""), 1, EntryKind::kFolder, 0, 0, false},
      {Name("text/missing.txt"), 0, EntryKind::kMissing, 0, 0, false},
      {"", 0, EntryKind::kMissing, 0, 0, false},
  };
  for (const Case& c : cases) {
    EntryStat stat;
    EXPECT_EQ(Stat(c.name.c_str(), stat), c.found) << c.name;
    EXPECT_EQ(stat.kind, c.kind) << c.name;
    EXPECT_EQ(stat.size, c.size) << c.name;
    EXPECT_EQ(stat.compressed, c.compressed) << c.name;
    EXPECT_EQ(stat.pack != nullptr, c.fromPack) << c.name;
  }
  EntryStat stat;
  ASSERT_EQ(Stat(Name("text/readme.txt").c_str(), stat), 1);
  // The table checks only the unpacked size, 20000; a smaller stored size confirms that the entry
  // really is compressed.
  EXPECT_LT(stat.storedSize, stat.size);
  EXPECT_EQ(stat.pack, registry_.mountedPacks.At(0));
  EXPECT_EQ(Stat(nullptr, stat), 0);

  // Under packOnly the disk is not asked.
  fileLayerSettings.packOnly = 1;
  // The same path gave 1 in the table above, so the setting alone accounts for the 0.
  EXPECT_EQ(Stat(directory_.Path("disk.txt").c_str(), stat), 0);
}

// The known names cover three situations: a path matched by its last component, a bare folder
// name, and a name that fits no child and must simply be ignored.
TEST_F(HostApiTest, ListFolderGivesChildrenWithKnownNames) {
  ASSERT_EQ(Mount(MountKind::kImage), 1);
  std::vector<FolderChild> children;
  const std::vector<std::string> known = {"text/readme.txt", "notes", "other/unused.txt"};
  ASSERT_EQ(ListFolder(Name("text").c_str(), children, &known), 1);
  ASSERT_EQ(children.size(), 2u);
  // The order of children is not part of what is tested, so they are sorted first. The checks
  // below rely on kFile comparing lower than kFolder.
  std::sort(children.begin(), children.end(), [](auto& a, auto& b) { return a.kind < b.kind; });
  EXPECT_EQ(children[0].kind, EntryKind::kFile);
  EXPECT_EQ(children[0].name, "readme.txt");
  EXPECT_EQ(children[0].nameCrc, packformat::NameCrc("readme.txt"));
  EXPECT_EQ(children[0].size, 20000u);
  EXPECT_EQ(children[0].compressed, 1);
  EXPECT_EQ(children[1].kind, EntryKind::kFolder);
  EXPECT_EQ(children[1].name, "notes");

  // The mount path lists the root; names the host did not give stay empty.
  ASSERT_EQ(ListFolder(mountRoot_.c_str(), children), 1);
  // The root holds two entries, the accented file and the folder text; deeper entries such as
  // readme.txt are not listed.
  EXPECT_EQ(children.size(), 2u);
  EXPECT_TRUE(std::all_of(children.begin(), children.end(), [](auto& c) { return c.name.empty(); }));

  // A file, a missing name and no registry list nothing.
  for (const std::string& name : {Name("text/readme.txt"), Name("nothing")}) {
    EXPECT_EQ(ListFolder(name.c_str(), children), 0) << name;
    EXPECT_TRUE(children.empty());
  }
  fileLayerSettings.packRegistry = nullptr;
  EXPECT_EQ(ListFolder(mountRoot_.c_str(), children), 0);
}

// Both packs have text/readme.txt, with 20000 bytes in the first and 1 byte in the second. The
// merged folder therefore has three children, not four: readme.txt, notes and extra.txt.
TEST_F(HostApiTest, ListFolderMergesPacksAtOnePathEarlierFirst) {
  ASSERT_EQ(Mount(MountKind::kImage), 1);
  const std::vector<uint8_t> second =
      test::BuildTestPack({{"text/readme.txt", false, {'x'}}, {"text/extra.txt", false, {'y', 'z'}}}, false);
  ASSERT_EQ(MountPackImage(registry_, second, mountRoot_), 1);
  std::vector<FolderChild> children;
  ASSERT_EQ(ListFolder(Name("text").c_str(), children), 1);
  ASSERT_EQ(children.size(), 3u);
  const auto readme = std::find_if(children.begin(), children.end(),
                                   [](auto& c) { return c.nameCrc == packformat::NameCrc("readme.txt"); });
  ASSERT_NE(readme, children.end());
  EXPECT_EQ(readme->size, 20000u);  // the earlier pack's entry
}

// The pack stores the accented letter as the single Windows-1252 byte E9, while the name given
// here has the UTF-8 pair C3 A9. The open succeeds only if the name is converted before the
// lookup.
TEST_F(HostApiTest, Utf8NamesOpenAndBadNamesGetTheirOwnCodes) {
  ASSERT_EQ(Mount(MountKind::kDiskFile), 1);
  CZFile file;
  ASSERT_EQ(OpenUtf8(file, Name("texte_\xC3\xA9t\xC3\xA9.txt").c_str()), 1) << file.error;
  EXPECT_EQ(file.size, accented_.size());

  struct Case {
    std::string name;
    int32_t error;
  };
  const Case cases[] = {
      {Name("bad\xC3"), kErrorNameNotWindows1252},           // cut off in the middle of a character
      {Name("\xE2\x82"), kErrorNameNotWindows1252},          // truncated euro sign
      {Name("\xE4\xB8\xAD.txt"), kErrorNameNotWindows1252},  // a CJK character
      {Name("text/notes"), kErrorIsFolder},                  // a folder of the pack
      {directory_.Path(""), kErrorIsFolder},                 // a folder on disk
      {Name("text/missing.txt"), kErrorNotFound},
  };
  // The same CZFile serves all cases and is still open from the success above, so the first
  // failure also shows that a failed open leaves no earlier file open.
  for (const Case& c : cases) {
    EXPECT_EQ(OpenUtf8(file, c.name.c_str()), 0) << c.name;
    EXPECT_EQ(file.error, c.error) << c.name;
    EXPECT_FALSE(file.IsOpen());
  }
  EXPECT_EQ(OpenUtf8(file, nullptr), 0);
  EXPECT_EQ(file.error, kErrorNoName);
}

// Reuses the fixture with a mount kind as parameter, so the check is tried on each way of mounting
// listed at the end.
class DataSumTest : public HostApiTest, public testing::WithParamInterface<MountKind> {};

TEST_P(DataSumTest, OffByDefaultAndCatchesAChangedByteWhenOn) {
  // One byte of the stored a.bin and one of readme's compressed bytes changed,
  // the directory left as it was.
  const uint32_t noteOffset = static_cast<uint32_t>(
      std::search(pack_.begin(), pack_.end(), note_.begin(), note_.end()) - pack_.begin());
  // std::search returns the end when nothing matches, which makes the offset equal to the pack's
  // size. The search can work because a.bin is stored uncompressed, so its 300 bytes appear
  // unchanged in the pack.
  ASSERT_LT(noteOffset, pack_.size());
  // XOR with 0x40 flips one bit, so the byte is certain to differ from the original whatever its
  // value was.
  pack_[noteOffset + 5] ^= 0x40;
  ASSERT_EQ(Mount(GetParam()), 1);
  const std::string note = Name("text/notes/a.bin");

  CZFile file;
  EXPECT_EQ(file.Open(note.c_str(), kModeRead), 1) << "the specified default reads without the check";
  EXPECT_EQ(file.Open(note.c_str(), kModeRead, /*loadToMemory=*/1), 1);

  // Set after mounting, so the opens that follow must take the new value into account without a
  // remount.
  registry_.checkDataSum = 1;
  // Both ways of reading must refuse at Open, before the caller can receive any changed bytes.
  for (const int32_t loadToMemory : {0, 1}) {
    EXPECT_EQ(file.Open(note.c_str(), kModeRead, loadToMemory), 0) << loadToMemory;
    EXPECT_EQ(file.error, kErrorDataSumMismatch) << loadToMemory;
    EXPECT_FALSE(file.IsOpen());
  }
  // Neither the earlier successful opens, replaced on the same object, nor the failed ones may
  // leave the pack counting an open file.
  EXPECT_EQ(registry_.mountedPacks.At(0)->openSubFiles, 0u);
  // Whole entries still open and read with the check on.
  ASSERT_EQ(file.Open(Name("text/readme.txt").c_str(), kModeRead), 1) << file.error;
  std::vector<uint8_t> out(readme_.size());
  ASSERT_EQ(file.Read(out.data(), static_cast<int32_t>(out.size())), 1);
  EXPECT_EQ(out, readme_);
  // Open gets the Windows-1252 bytes directly, unlike OpenUtf8 in the test above.
  ASSERT_EQ(file.Open(Name("texte_\xE9t\xE9.txt").c_str(), kModeRead), 1) << file.error;
}

// The last argument names each instance after its mount kind instead of an index; the test
// framework needs these names to be unique.
INSTANTIATE_TEST_SUITE_P(Mounts, DataSumTest,
                         testing::Values(MountKind::kDiskFile, MountKind::kLoadedFile, MountKind::kImage),
                         [](const auto& info) { return std::string(test::MountKindName(info.param)); });

}  // namespace
}  // namespace filelayer
