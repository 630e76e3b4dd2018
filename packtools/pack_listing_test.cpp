/*
 * Checks how a pack's directory becomes a listing, from the text of a name list through resolved
 * paths to finished lines. The resolving and row tests build packs in memory with BuildPack and
 * read them back, so their expected values depend on the order in which the writer numbers
 * entries. Where a test needs an entry such a pack does not give, or exact column values, it fills
 * the PackEntry or ListingRow by hand.
 */
#include "packtools/pack_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packformat/checksums.h"
#include "packtools/pack_verify.h"
#include "packtools/pack_writer.h"

namespace packformat {
namespace {

using Paths = std::vector<std::string>;

struct NameListCase {
  const char* text;
  Paths paths;
};

TEST(ParseNameListTest, OnePathPerLine) {
  const NameListCase cases[] = {
      {"", {}},
      {"a.txt", {"a.txt"}},
      {"a.txt\nb/c.txt\n", {"a.txt", "b/c.txt"}},
      {"Textures\\Sky.tga\r\n\r\n\nmaps\\\r\n", {"Textures/Sky.tga", "maps/"}},
      {"/art/sky.tga\n\\readme.txt", {"art/sky.tga", "readme.txt"}},
      {"\xe9.txt\n", {"\xe9.txt"}},  // Windows-1252 as it is
  };
  for (const NameListCase& c : cases) EXPECT_EQ(ParseNameList(c.text), c.paths) << c.text;
}

// root (0): art/ (1), music/ (2), readme.txt (3); art: sky.tga (4).
std::vector<PackEntry> SampleEntries() {
  // The items come in neither entry order nor with art/ as an item of its own, so the indices
  // noted above are the writer's doing. The expected vectors in the resolving tests rely on them.
  const std::vector<PackItem> items = {
      {"Art/Sky.tga", false, {'s', 'k', 'y'}}, {"readme.txt", false, {}}, {"music", true, {}}};
  std::vector<uint8_t> pack;
  std::string error;
  // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
  // returns void.
  EXPECT_TRUE(BuildPack(items, {}, pack, error)) << error;
  return DecodeDirectory(pack);
}

struct ResolveCase {
  const char* name;
  Paths given;
  // One string per entry of SampleEntries, so five in each case, with an empty one where no path
  // reaches the entry.
  Paths expected;  // by entry index
};

TEST(ResolveEntryPathsTest, LabelsEntriesTheWayReadersFindThem) {
  // For "ART/SKY.TGA" the prefix "ART" labels entry 1 and the whole path entry 4. In the last case
  // "readme.txt/x" finds nothing itself, but its prefix still labels entry 3, and "music/" labels
  // entry 2 without its slash.
  const ResolveCase cases[] = {
      {"nothing given", {}, {"/", "", "", "", ""}},
      {"parents come from prefixes, in the spelling given",
       {"ART/SKY.TGA"},
       {"/", "ART", "", "", "ART/SKY.TGA"}},
      {"the first spelling wins", {"art", "Art/sky.tga"}, {"/", "art", "", "", "Art/sky.tga"}},
      {"unknown paths and paths below a file label only what they reach",
       {"missing/file", "readme.txt/x", "music/"},
       {"/", "", "music", "readme.txt", ""}},
  };
  const std::vector<PackEntry> entries = SampleEntries();
  for (const ResolveCase& c : cases) EXPECT_EQ(ResolveEntryPaths(entries, c.given), c.expected) << c.name;
}

TEST(ResolveEntryPathsTest, OnlyTheFirstOfTwoEqualNamesIsReached) {
  PackEntry root{};
  root.flags = kFlagDirectory;
  root.firstChild = 1;
  root.childCount = 2;
  PackEntry twin{};
  twin.nameCrc = NameCrc("twin");
  // Both twins lie in the root's child range 1 to 2 and carry the same CRC, so the lookup stops at
  // entry 1 and entry 2 stays empty.
  const std::vector<PackEntry> entries = {root, twin, twin};
  EXPECT_EQ(ResolveEntryPaths(entries, {"twin"}), (Paths{"/", "twin", ""}));
  // Without entries there is no root either, so not even "/" comes back.
  EXPECT_TRUE(ResolveEntryPaths({}, {"twin"}).empty());
}

TEST(ListingLineTest, ShowsFileFieldsAndDirectoryRanges) {
  ListingRow file;
  file.index = 5;
  file.entry.nameCrc = 0xD501DCC0;
  file.entry.flags = kFlagCompressed;
  file.entry.dataSum = 0x1234ABCD;
  file.entry.unpackedSize = 3000;
  file.entry.storedSize = 41;
  file.entry.dataOffset = 168;
  file.numberedFile = NumberedFileName(5, file.entry);
  file.contents = "tga";
  file.path = "textures/sky.tga";
  EXPECT_EQ(ListingLine(file),
            "00000005  00000005.dat  lzo          3000          41         168  D501DCC0  "
            "1234ABCD  tga      textures/sky.tga");
  ListingRow directory;
  directory.index = 1;
  directory.entry.nameCrc = 0xA587B916;
  directory.entry.flags = kFlagDirectory;
  directory.entry.childCount = 1;
  // The first child is shown as an index in hex, so 26 reads 0000001a. The numbered file was left
  // empty and its column stays blank.
  directory.entry.firstChild = 26;
  EXPECT_EQ(ListingLine(directory),
            "00000001                dir                 1 child from 0000001a  A587B916");
  // The slot forms the upper half of the kind: slot 2 with the directory flag 4 reads 00020004.
  // The 33 characters compared are the index (8), the blanks (16) and '?' with eight digits (9).
  directory.entry.preloadSlot = 2;
  EXPECT_EQ(ListingLine(directory).substr(0, 33), "00000001                ?00020004");
  // The titles sit over the columns they name.
  EXPECT_EQ(ListingHeader().find("nameCrc"), ListingLine(file).find("D501DCC0"));
  // The first "tga " in the line is the contents column, since the path comes after it.
  EXPECT_EQ(ListingHeader().find("contents"), ListingLine(file).find("tga "));
}

// pakmill numbers every entry it expands, which is every entry but those of
// kind exactly 4: an odd kind with the directory bit still gets a file.
TEST(NumberedFileNameTest, FollowsPakmillsNumbering) {
  PackEntry entry{};
  EXPECT_EQ(NumberedFileName(26, entry), "0000001a.dat");
  entry.flags = kFlagDirectory;
  EXPECT_EQ(NumberedFileName(26, entry), "");
  // The directory flag is still set, but the kind is no longer exactly 4, so the entry gets a file
  // name again.
  entry.preloadSlot = 1;
  EXPECT_EQ(NumberedFileName(0xABCDEF12, entry), "abcdef12.dat");
}

TEST(ListingRowsTest, SniffsContentsAndShowsNamesAsUtf8) {
  const std::vector<PackItem> items = {{"\xe9t\xe9.txt", false, {'h', 'i', '\n'}}, {"bin", false, {0, 1, 2}}};
  std::vector<uint8_t> pack;
  std::string error;
  ASSERT_TRUE(BuildPack(items, {}, pack, error)) << error;
  const std::vector<ListingRow> rows = ListingRows(pack, ParseNameList("\xe9t\xe9.txt\n"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].path, "/");
  EXPECT_EQ(rows[1].contents, "unknown");
  EXPECT_EQ(rows[2].contents, "text");
  // Byte E9 of the given name comes out as the two UTF-8 bytes C3 A9. Only the row's path is
  // converted; the lookup was made with the Windows-1252 name.
  EXPECT_EQ(rows[2].path, "\xc3\xa9t\xc3\xa9.txt");
  EXPECT_EQ(rows[2].numberedFile, "00000002.dat");
  // A stored range past the end is not read.
  pack.resize(pack.size() - 1);
  // Cutting a single byte is enough: the last entry's data then passes the end of the pack.
  EXPECT_EQ(ListingRows(pack, {}).back().contents, "outside");
}

}  // namespace
}  // namespace packformat
