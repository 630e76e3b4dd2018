/*
 * Checks name recovery on small packs built in memory. Each test fills a NameCandidates from given
 * paths, common names or the pack's own files, then compares the paths from RecoverNames by entry
 * index. The expected lists therefore depend on the order in which the writer lays out entries,
 * with the root at 0 and "" for an entry without a name. The last test changes single entries of a
 * good pack and checks that the walk still ends and names what it can.
 */
#include "packformat/name_recovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packformat/pack_verify.h"
#include "packformat/pack_writer.h"
#include "packformat/test_bytes.h"

namespace packformat {
namespace {

using Paths = std::vector<std::string>;

using packformat::test::Bytes;

// EXPECT_TRUE does not stop the test: a failed build is reported with its error text and the pack
// is returned as it stands.
std::vector<uint8_t> Build(const std::vector<PackItem>& items, bool compress) {
  std::vector<uint8_t> pack;
  std::string error;
  EXPECT_TRUE(BuildPack(items, {.compress = compress}, pack, error)) << error;
  return pack;
}

// Entries as the writer lays them out: root (0); gfx/ (1), scene.txt (2);
// gfx: sky.tga (3), sub/ (4); gfx/sub: deep.bmp (5).
std::vector<uint8_t> ScenePack(std::string_view sceneText, bool compress) {
  // Only three files are listed; the entries for gfx and gfx/sub come from their paths, which
  // makes six with the root.
  return Build({{"gfx/sky.tga", false, Bytes("TGA")},
                {"gfx/sub/deep.bmp", false, Bytes("BM")},
                {"scene.txt", false, Bytes(sceneText)}},
               compress);
}

Paths Recover(const std::vector<uint8_t>& pack, const NameCandidates& candidates) {
  return RecoverNames(DecodeDirectory(pack), candidates);
}

struct GivenCase {
  const char* name;
  Paths given;
  Paths expected;
};

TEST(RecoverNamesTest, WalksDownFromTheRootThroughNamedDirectoriesOnly) {
  // The paths show the candidate's spelling, since the CRC ignores the case of A-Z: "GFX" names
  // the entry written as gfx. In the unnamed-directory case "sub" and "deep.bmp" match entries 4
  // and 5, but the walk never gets there because gfx has no candidate.
  const GivenCase cases[] = {
      {"nothing known", {}, {"", "", "", "", "", ""}},
      {"a full path names every level",
       {"gfx/sub/deep.bmp"},
       {"", "gfx", "", "", "gfx/sub", "gfx/sub/deep.bmp"}},
      {"components known in any order and case",
       {"DEEP.BMP", "Sky.tga", "sub", "GFX"},
       {"", "GFX", "", "GFX/Sky.tga", "GFX/sub", "GFX/sub/DEEP.BMP"}},
      {"a child of an unnamed directory stays unnamed", {"sub", "deep.bmp"}, {"", "", "", "", "", ""}},
      {"backslashes separate too", {"gfx\\sky.tga"}, {"", "gfx", "", "gfx/sky.tga", "", ""}},
  };
  const std::vector<uint8_t> pack = ScenePack("", false);
  for (const GivenCase& c : cases) {
    // A new set for each case keeps names from leaking: "gfx/sub/deep.bmp" from an earlier case
    // would name entries 4 and 5 in the last one.
    NameCandidates candidates;
    for (const std::string& path : c.given) candidates.AddPath(path);
    EXPECT_EQ(Recover(pack, candidates), c.expected) << c.name;
  }
}

struct TextCase {
  const char* name;
  const char* sceneText;
  Paths expected;
};

// What a scene's own text gives back, stored and compressed alike: words and
// path-like tokens, their components, and stems with other extensions.
TEST(RecoverNamesTest, FindsNamesInThePacksOwnFiles) {
  // Entries that the text does not lead to must stay empty. In the second text "sky.png" gives the
  // stem that finds sky.tga, and the comma ends "gfx", but nothing mentions deep.bmp. In the third
  // the word "scene" finds scene.txt through its added extension.
  const TextCase cases[] = {
      {"a quoted path in the text",
       "texture=\"gfx\\sub\\deep.bmp\";",
       {"", "gfx", "", "", "gfx/sub", "gfx/sub/deep.bmp"}},
      {"a stem with another extension, the folder as a word",
       "draw sky.png from gfx, then sub",
       {"", "gfx", "", "gfx/sky.tga", "gfx/sub", ""}},
      {"words in a long text, repeated to let LZO1X shrink it",
       "scene: gfx/sky gfx/sky gfx/sky gfx/sky gfx/sky gfx/sky gfx/sky gfx/sky gfx/sky gfx/sky",
       {"", "gfx", "scene.txt", "gfx/sky.tga", "", ""}},
  };
  for (const bool compress : {false, true}) {
    for (const TextCase& c : cases) {
      const std::vector<uint8_t> pack = ScenePack(c.sceneText, compress);
      NameCandidates candidates;
      AddCandidatesFromPack(pack, DecodeDirectory(pack), candidates);
      EXPECT_EQ(Recover(pack, candidates), c.expected) << c.name << (compress ? ", compressed" : "");
    }
  }
}

TEST(RecoverNamesTest, CommonNamesNameConventionalFolders) {
  const std::vector<uint8_t> pack =
      Build({{"Data/scene.txt", false, Bytes("x")}, {"textures/mine.tga", false, Bytes("y")}}, false);
  NameCandidates candidates;
  candidates.AddCommonNames();
  // "Data" comes back as "data", the spelling in the common list, and mine.tga stays unnamed
  // because "mine" is not in that list.
  EXPECT_EQ(Recover(pack, candidates), (Paths{"", "data", "textures", "data/scene.txt", ""}));
}

// Accented capitals do not fold inside the CRC: the game's lower-cased
// spelling is tried beside the one found.
TEST(RecoverNamesTest, TriesTheLowerCaseOfWindows1252Capitals) {
  const std::vector<uint8_t> pack = Build({{"\xE9t\xE9.txt", false, Bytes("x")}}, false);
  NameCandidates candidates;
  // The hex escapes end at T and at the dot because neither is a hex digit; a letter from A to F
  // there would become part of the escape.
  candidates.AddComponent("\xC9T\xC9.TXT");
  EXPECT_EQ(Recover(pack, candidates), (Paths{"", "\xE9t\xE9.txt"}));
}

// The pack is taken by value, so the caller's copy stays intact for the next case. change is a
// plain function pointer, so the lambdas passed to it cannot capture.
std::vector<uint8_t> Damaged(std::vector<uint8_t> pack, uint32_t index, void (*change)(PackEntry&)) {
  PackEntry entry = EntryAt(pack, index);
  change(entry);
  SetEntryAt(pack, index, entry);
  return pack;
}

// Damaged directories: ranges past the directory, cycles back to the root,
// data ranges past the file and streams that do not decode are walked
// without reading outside the image.
TEST(RecoverNamesTest, DamagedPacksGiveWhatTheyCan) {
  const std::vector<uint8_t> sound = ScenePack("gfx/sub/deep.bmp gfx/sky.tga", true);
  const std::vector<uint8_t> cases[] = {
      Damaged(sound, 1, [](PackEntry& e) { e.childCount = 0xFFFFFFF0u; }),
      Damaged(sound, 4,
              [](PackEntry& e) {
                // The range 0 to 5 makes gfx/sub the parent of the root, of gfx and of itself, so
                // the walk ends only because visited entries are skipped.
                e.firstChild = 0;
                e.childCount = 6;
              }),
      Damaged(sound, 2, [](PackEntry& e) { e.dataOffset = 0xFFFFFFF0u; }),
      Damaged(sound, 2, [](PackEntry& e) { e.unpackedSize = 0xFFFFFFFFu; }),
  };
  for (const std::vector<uint8_t>& pack : cases) {
    NameCandidates candidates;
    candidates.AddPath("gfx/sub/deep.bmp");
    // With this limit the entry that claims 0xFFFFFFFF unpacked bytes is skipped instead of
    // allocated.
    AddCandidatesFromPack(pack, DecodeDirectory(pack), candidates, 1 << 20);
    const Paths paths = Recover(pack, candidates);
    ASSERT_EQ(paths.size(), 6u);
    // None of the changes touches the nameCrc of entry 1 or the root's range, so the path given
    // above must name it in every case.
    EXPECT_EQ(paths[1], "gfx");
  }
}

}  // namespace
}  // namespace packformat
