/*
 * Builds packs in memory with BuildPack and reads them back through the directory, checksum and
 * decompression functions, so that writer and reader are checked against each other. DirectoryOf
 * and ReadBack are the reading side, and kTree is the input shared by the tests of successful
 * builds. The ReadTree tests instead walk real temporary folders, one of them with prepared path
 * kinds in place of the system's answers. The last test gives the LZO codec damaged input and too
 * little room.
 */
#include "packtools/pack_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>

#include "packformat/checksums.h"
#include "packformat/lzo_codec.h"
#include "packformat/pack_tree.h"
#include "packtools/path_kind_prepared.h"
#include "testsupport/test_bytes.h"
#include "testsupport/test_files.h"

namespace packformat {
namespace {

using testsupport::Bytes;

// Takes the count from the pack's header and keeps the pack's order, so an index from FindEntry is
// also the entry's index in the pack.
std::vector<PackEntry> DirectoryOf(const std::vector<uint8_t>& pack) {
  std::vector<PackEntry> entries;
  for (uint32_t i = 0; i < HeaderOf(pack).entryCount; ++i) entries.push_back(EntryAt(pack, i));
  return entries;
}

// The contents a reader gets for path, decompressing where needed.
std::vector<uint8_t> ReadBack(const std::vector<uint8_t>& pack, std::string_view path) {
  const std::vector<PackEntry> entries = DirectoryOf(pack);
  const uint32_t index = FindEntry(entries, path);
  EXPECT_NE(index, kNoEntry) << path;
  // EXPECT_NE records the failure but does not leave the function, so this return keeps kNoEntry
  // from being used as an index.
  if (index == kNoEntry) return {};
  const PackEntry& entry = entries[index];
  // The sum covers the bytes as stored, so for a compressed entry it is checked on the compressed
  // form, before unpacking.
  EXPECT_EQ(Summ(pack.data() + entry.dataOffset, entry.storedSize), entry.dataSum);
  if (!IsCompressed(entry))
    return {pack.begin() + entry.dataOffset, pack.begin() + entry.dataOffset + entry.unpackedSize};
  // Exactly as long as the directory promises: a stream that unpacks to more does not fit, and one
  // that unpacks to less shows in written.
  std::vector<uint8_t> out(entry.unpackedSize);
  size_t written = 0;
  EXPECT_TRUE(
      Lzo1xDecompress(pack.data() + entry.dataOffset, entry.storedSize, out.data(), out.size(), &written));
  EXPECT_EQ(written, out.size());
  return out;
}

// The order matters, because the tests below take the expected contents by index from 0 to 3. The
// folders Textures, maps and maps/level1 are only implied by the paths of files, while music is an
// explicit folder with nothing in it. An empty file and a file of 3000 equal bytes cover both ends
// of compression.
const std::vector<PackItem> kTree = {
    {"Textures/Sky.tga", false, Bytes(std::string(3000, 'x'))},
    {"readme.txt", false, Bytes("hello")},
    {"empty.bin", false, {}},
    {"maps/level1/map.dat", false, Bytes("map")},
    {"music", true, {}},
};

TEST(PackWriterTest, BuildsAReadableTree) {
  for (bool compress : {false, true}) {
    std::vector<uint8_t> pack;
    std::string error;
    ASSERT_TRUE(BuildPack(kTree, {.compress = compress}, pack, error)) << error;
    const std::vector<PackEntry> entries = DirectoryOf(pack);
    // The directory is one unbroken run of entries right after the header, so its CRC covers the
    // entry count times kEntrySize bytes.
    EXPECT_EQ(HeaderOf(pack).directoryCrc, Crc32(pack.data() + kHeaderSize, entries.size() * kEntrySize));
    EXPECT_TRUE(FindDirectoryProblems(entries, pack.size()).empty());
    // The item was given as Textures/Sky.tga, so finding it in lower case also checks that case
    // does not matter.
    EXPECT_EQ(ReadBack(pack, "textures/sky.tga"), kTree[0].contents);
    EXPECT_EQ(ReadBack(pack, "readme.txt"), kTree[1].contents);
    EXPECT_EQ(ReadBack(pack, "empty.bin"), kTree[2].contents);
    EXPECT_EQ(ReadBack(pack, "maps/level1/map.dat"), kTree[3].contents);
    const uint32_t music = FindEntry(entries, "music");
    // ASSERT rather than EXPECT, since the index is used on the next line.
    ASSERT_NE(music, kNoEntry);
    EXPECT_EQ(EntryKind(entries[music]), kKindDirectory);
    // An empty folder has to survive as an entry of its own, as no file's path would bring it
    // back.
    EXPECT_EQ(entries[music].childCount, 0u);
    // Only the repetitive file shrinks under LZO1X-1; small ones stay stored.
    EXPECT_EQ(EntryKind(entries[FindEntry(entries, "textures/sky.tga")]),
              compress ? kKindCompressed : kKindStored);
    // Five bytes stay stored even with compression on, so the option is a permission and not a
    // promise for every file.
    EXPECT_EQ(EntryKind(entries[FindEntry(entries, "readme.txt")]), kKindStored);
  }
}

TEST(PackWriterTest, OutputDependsOnlyOnTheItems) {
  // The same items in the opposite order must give the same pack byte for byte, so neither the
  // directory nor the placing of data may follow the order of input.
  std::vector<PackItem> reversed(kTree.rbegin(), kTree.rend());
  std::vector<uint8_t> a, b;
  std::string error;
  ASSERT_TRUE(BuildPack(kTree, {.compress = true}, a, error));
  ASSERT_TRUE(BuildPack(reversed, {.compress = true}, b, error));
  EXPECT_EQ(a, b);
}

// A clash names both items and the folder they meet in.
TEST(PackWriterTest, RefusesClashingOrBadNames) {
  // In each clash the item listed last is the one the message names first. What it clashes with
  // can be an implied folder: data/Maps/x.map followed by data/maps/y.map reports 'data/Maps', not
  // the first file.
  const struct {
    std::vector<PackItem> items;
    const char* error;
  } cases[] = {
      {{{"a.txt", false, {}}, {"A.TXT", false, {}}},
       "'A.TXT' clashes with 'a.txt' in the pack's root folder: names that differ only in A-Z case are one "
       "name in a pack"},
      {{{"data/Maps/x.map", false, {}}, {"data/maps/y.map", false, {}}},
       "'data/maps/y.map' clashes with 'data/Maps' in folder 'data': names that differ only in A-Z case are "
       "one name in a pack"},
      {{{"a", false, {}}, {"a/b", false, {}}},
       "'a/b' clashes with 'a' in the pack's root folder: one is a folder, the other a file"},
      {{{"d/e/a.txt", false, {}}, {"d/e/a.txt", false, {}}},
       "'d/e/a.txt' clashes with 'd/e/a.txt' in folder 'd/e': the same name twice"},
      {{{"a//b", false, {}}}, "bad name component in 'a//b'"},
      {{{"../b", false, {}}}, "bad name component in '../b'"},
      {{{"", false, {}}}, "bad name component in ''"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> pack;
    std::string error;
    EXPECT_FALSE(BuildPack(c.items, {}, pack, error)) << c.items.back().path;
    // The whole text is compared, so a change of wording in the writer has to be made here too.
    EXPECT_EQ(error, c.error);
  }
}

// Names that Windows refuses could never be extracted where the game runs
// (and a '\' would read as a folder there): refused on every system.
TEST(PackWriterTest, NamesWindowsRefusesAreFound) {
  // An empty refused means that the name is accepted. The names may be whole paths, as '/'
  // separates folders and is not itself refused.
  const struct {
    const char* name;
    const char* refused;
  } cases[] = {
      {"textures/caf\xE9 noir.tga", ""},
      {"a.b/c-d_e (1)+f.txt", ""},
      {"a\\b.txt", "'\\'"},
      {"what?.txt", "'?'"},
      {"co:lon.txt", "':'"},
      {"star*.txt", "'*'"},
      {"dir/\"q\".txt", "'\"'"},
      {"a<b>.txt", "'<'"},
      {"pipe|.txt", "'|'"},
      {"tab\t.txt", "a control character"},
  };
  for (const auto& c : cases) EXPECT_EQ(packformat::WhatWindowsRefusesIn(c.name), c.refused) << c.name;
}

#ifndef _WIN32
// Left out on Windows, where files with these names cannot be created in the first place.
TEST(ReadTreeTest, RefusesNamesWindowsRefuses) {
  namespace fs = std::filesystem;
  for (const char* name : {"what?.txt", "a\\b.txt", "co:lon.txt", "star*.txt"}) {
    const fs::path tree = testsupport::TestFolder("read_tree_windows_names");
    // Each name starts from an empty tree, so a file left by an earlier name or an interrupted run
    // cannot cause the refusal.
    fs::remove_all(tree);
    fs::create_directories(tree / "ok");
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // ReadTree runs.
    std::ofstream(tree / "ok" / name) << "x";
    std::vector<PackItem> items;
    std::string error;
    EXPECT_FALSE(ReadTree(tree, items, error)) << name;
    // Searched for rather than compared whole, so the message may show more of the path before
    // ok/.
    EXPECT_NE(error.find(std::string("ok/") + name + ": the name holds '"), std::string::npos) << error;
    fs::remove_all(tree);
  }
}
#endif

// One answer to prepare, and the text expected after the path and a colon in the error.
struct TreeRefusal {
  const char* at;  // below the tree
  PathKind kind;   // what the file system is made to say is there
  const char* reason;
};

// A link in a tree leads outside it: build refuses it as the walk reaches it,
// before reading below it. Junctions and mount points as Windows reports them
// are prepared answers over a real tree.
TEST(ReadTreeTest, RefusesLinksAndWhatIsNeitherFileNorFolder) {
  namespace fs = std::filesystem;
  const fs::path tree = testsupport::TestFolder("read_tree_refusals");
  fs::remove_all(tree);
  fs::create_directories(tree / "maps");
  std::ofstream(tree / "maps" / "map.dat") << "map";
  std::ofstream(tree / "readme.txt") << "read me";
  std::vector<TreeRefusal> cases = {
      {"maps", PathKind::kLink,
       "is a symbolic link or junction; packs hold only regular files and directories"},
      {"maps/map.dat", PathKind::kLink,
       "is a symbolic link or junction; packs hold only regular files and directories"},
      {"readme.txt", PathKind::kOther, "is neither a regular file nor a directory"},
      {"readme.txt", PathKind::kUnreadable, "cannot be examined"},
  };
  for (const TreeRefusal& c : cases) {
    // Made anew for each case, so only one path has a prepared answer and the refusal can come
    // from nothing else.
    PreparedPathKinds kinds;
    kinds.prepared[tree / c.at] = c.kind;
    std::vector<PackItem> items;
    std::string error;
    EXPECT_FALSE(ReadTree(tree, items, error, kinds)) << c.at;
    // The message shows the path with the system's own separators, so maps/map.dat is expected
    // with a backslash on Windows. The UTF-8 text is copied into a plain string to be compared
    // byte for byte.
    const std::u8string shown = (tree / fs::path(c.at).make_preferred()).u8string();
    EXPECT_EQ(error, std::string(shown.begin(), shown.end()) + ": " + c.reason) << c.at;
  }
  std::vector<PackItem> items;
  std::string error;
  // The same tree with nothing prepared is accepted, which shows that the refusals above came from
  // the prepared answers. The three items are the folder maps and the two files.
  EXPECT_TRUE(ReadTree(tree, items, error, PreparedPathKinds())) << error;
  EXPECT_EQ(items.size(), 3u);
#ifndef _WIN32
  // A real link this time, judged by the system's own PathKinds.
  fs::create_directory_symlink(tree / "maps", tree / "more-maps");
  items.clear();
  EXPECT_FALSE(ReadTree(tree, items, error));
  EXPECT_NE(error.find("more-maps: is a symbolic link or junction"), std::string::npos) << error;
#endif
  fs::remove_all(tree);
}

TEST(LzoCodecTest, GarbageAndShortOutputFailWithoutOverrun) {
  const std::vector<uint8_t> text = Bytes(std::string(500, 'a') + "tail");
  const std::vector<uint8_t> stream = Lzo1x1Compress(text.data(), text.size());
  ASSERT_FALSE(stream.empty());
  // The text is 504 bytes long and the room is 503, so an intact stream must still fail.
  std::vector<uint8_t> out(text.size() - 1);
  size_t written = 0;
  EXPECT_FALSE(Lzo1xDecompress(stream.data(), stream.size(), out.data(), out.size(), &written));
  // Even a failed call may not report more bytes than the output can hold.
  EXPECT_LE(written, out.size());
  const std::vector<uint8_t> garbage = Bytes("\x11\xff\xff\xff garbage");
  EXPECT_FALSE(Lzo1xDecompress(garbage.data(), garbage.size(), out.data(), out.size(), &written));
  // Three bytes are the length of the marker that ends an LZO1X stream, so this input stops
  // without one.
  EXPECT_FALSE(Lzo1xDecompress(stream.data(), stream.size() - 3, out.data(), text.size() - 1, &written));
}

}  // namespace
}  // namespace packformat
