/*
 * Checks the path from a text list of names to labelled listing lines, one stage per group of
 * tests. A list is parsed into paths, the paths are resolved against a directory's entries, and
 * single entries are printed as fixed-width lines. The resolving table runs on a real pack built
 * in memory and decoded again, so its expected labels depend on the order in which the pack writer
 * lays out entries.
 */
#include "packformat/pack_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packformat/checksums.h"
#include "packformat/pack_verify.h"
#include "packformat/pack_writer.h"

namespace packformat {
namespace {

using Paths = std::vector<std::string>;

struct NameListCase {
  const char* text;
  Paths paths;
};

TEST(ParseNameListTest, OnePathPerLine) {
  // In the last case the lines holding just a CR vanish like empty ones, while the slash ending
  // "maps\" is kept as "maps/".
  const NameListCase cases[] = {
      {"", {}},
      {"a.txt", {"a.txt"}},
      {"a.txt\nb/c.txt\n", {"a.txt", "b/c.txt"}},
      {"Textures\\Sky.tga\r\n\r\n\nmaps\\\r\n", {"Textures/Sky.tga", "maps/"}},
  };
  for (const NameListCase& c : cases) EXPECT_EQ(ParseNameList(c.text), c.paths) << c.text;
}

// root (0): art/ (1), music/ (2), readme.txt (3); art: sky.tga (4).
std::vector<PackEntry> SampleEntries() {
  // The items are out of entry order and art is not among them: readme.txt comes second here but
  // is entry 3.
  const std::vector<PackItem> items = {
      {"Art/Sky.tga", false, {'s', 'k', 'y'}}, {"readme.txt", false, {}}, {"music", true, {}}};
  std::vector<uint8_t> pack;
  std::string error;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
  // one.
  EXPECT_TRUE(BuildPack(items, {}, pack, error)) << error;
  return DecodeDirectory(pack);
}

struct ResolveCase {
  const char* name;
  Paths given;
  Paths expected;  // by entry index
};

TEST(ResolveEntryPathsTest, LabelsEntriesTheWayReadersFindThem) {
  // Each expected list has five slots, one per entry. "readme.txt/x" still labels entry 3 through
  // its prefix, and "music/" loses its slash in the label.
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
  const std::vector<PackEntry> entries = {root, twin, twin};
  EXPECT_EQ(ResolveEntryPaths(entries, {"twin"}), (Paths{"/", "twin", ""}));
  // Without entries there is no root to label, so the result is empty rather than {"/"}.
  EXPECT_TRUE(ResolveEntryPaths({}, {"twin"}).empty());
}

TEST(ListingLineTest, ShowsFileFieldsAndDirectoryRanges) {
  PackEntry file{};
  file.nameCrc = 0xD501DCC0;
  file.flags = kFlagCompressed;
  file.dataSum = 0x1234ABCD;
  file.unpackedSize = 3000;
  file.storedSize = 41;
  file.dataOffset = 168;
  EXPECT_EQ(ListingLine(5, file, "textures/sky.tga"),
            "00000005  lzo          3000          41         168  D501DCC0  1234ABCD  textures/sky.tga");
  PackEntry directory{};
  directory.nameCrc = 0xA587B916;
  directory.flags = kFlagDirectory;
  directory.childCount = 1;
  directory.firstChild = 26;
  EXPECT_EQ(ListingLine(1, directory, ""), "00000001  dir                 1 child from 0000001a  A587B916");
  // The kind is shown as one 32-bit value, with preloadSlot in the upper half and the directory
  // flag in the lower: 2 and 4 give 00020004.
  directory.preloadSlot = 2;
  EXPECT_EQ(ListingLine(1, directory, "").substr(0, 19), "00000001  ?00020004");
  // The titles sit over the columns they name.
  EXPECT_EQ(ListingHeader().find("nameCrc"), ListingLine(5, file, "").find("D501DCC0"));
}

}  // namespace
}  // namespace packformat
