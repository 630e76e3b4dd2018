#include "packtools/name_recovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "packtools/pack_verify.h"
#include "packtools/pack_writer.h"
#include "testsupport/test_bytes.h"

namespace packformat {
namespace {

using Paths = std::vector<std::string>;

using testsupport::Bytes;

std::vector<uint8_t> Build(const std::vector<PackItem>& items, bool compress) {
  std::vector<uint8_t> pack;
  std::string error;
  EXPECT_TRUE(BuildPack(items, {.compress = compress}, pack, error)) << error;
  return pack;
}

// Entries as the writer lays them out: root (0); gfx/ (1), scene.txt (2);
// gfx: sky.tga (3), sub/ (4); gfx/sub: deep.bmp (5).
std::vector<uint8_t> ScenePack(std::string_view sceneText, bool compress) {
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
    NameCandidates candidates(DecodeDirectory(pack));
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
      NameCandidates candidates(DecodeDirectory(pack));
      AddCandidatesFromPack(pack, DecodeDirectory(pack), candidates);
      EXPECT_EQ(Recover(pack, candidates), c.expected) << c.name << (compress ? ", compressed" : "");
    }
  }
}

TEST(RecoverNamesTest, CommonNamesNameConventionalFolders) {
  const std::vector<uint8_t> pack =
      Build({{"Data/scene.txt", false, Bytes("x")}, {"textures/mine.tga", false, Bytes("y")}}, false);
  NameCandidates candidates(DecodeDirectory(pack));
  candidates.AddCommonNames();
  EXPECT_EQ(Recover(pack, candidates), (Paths{"", "data", "textures", "data/scene.txt", ""}));
}

// Accented capitals do not fold inside the CRC: the game's lower-cased
// spelling is tried beside the one found.
TEST(RecoverNamesTest, TriesTheLowerCaseOfWindows1252Capitals) {
  const std::vector<uint8_t> pack = Build({{"\xE9t\xE9.txt", false, Bytes("x")}}, false);
  NameCandidates candidates(DecodeDirectory(pack));
  candidates.AddComponent("\xC9T\xC9.TXT");
  EXPECT_EQ(Recover(pack, candidates), (Paths{"", "\xE9t\xE9.txt"}));
}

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
                e.firstChild = 0;
                e.childCount = 6;
              }),
      Damaged(sound, 2, [](PackEntry& e) { e.dataOffset = 0xFFFFFFF0u; }),
      Damaged(sound, 2, [](PackEntry& e) { e.unpackedSize = 0xFFFFFFFFu; }),
  };
  for (const std::vector<uint8_t>& pack : cases) {
    NameCandidates candidates(DecodeDirectory(pack));
    candidates.AddPath("gfx/sub/deep.bmp");
    AddCandidatesFromPack(pack, DecodeDirectory(pack), candidates, 1 << 20);
    const Paths paths = Recover(pack, candidates);
    ASSERT_EQ(paths.size(), 6u);
    EXPECT_EQ(paths[1], "gfx");
  }
}

std::vector<uint8_t> Utf16Le(std::string_view ascii) {
  std::vector<uint8_t> bytes = {'M', 'Z', 0x90};  // an odd start, as in a program's data
  for (const char c : ascii) {
    bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(0);
  }
  return bytes;
}

struct SourceCase {
  const char* name;
  std::vector<uint8_t> source;  // the bytes of a file given to names
  bool utf16;                   // read as a program's UTF-16LE strings
  Paths expected;
};

// A level pack: maps/ with level00..level12.map, sounds/ with track03 and track07.
std::vector<uint8_t> LevelPack() {
  std::vector<PackItem> items;
  for (int level = 0; level <= 12; ++level) {
    char name[32];
    std::snprintf(name, sizeof name, "maps/level%02d.map", level);
    items.push_back({name, false, Bytes("L")});
  }
  items.push_back({"sounds/track03.ogg", false, Bytes("O")});
  items.push_back({"sounds/track07.ogg", false, Bytes("O")});
  return Build(items, false);
}

// Names from programs' UTF-16 strings, printf patterns and numbered siblings.
TEST(RecoverNamesTest, ProgramsPatternsAndNumberedSiblings) {
  const SourceCase cases[] = {
      {"UTF-16LE strings in a program", Utf16Le("\\sounds\\track07.ogg"), true, {"sounds/track07.ogg"}},
      {"a printf pattern gives the levels",
       Bytes("load(\"maps/level%02d.map\")"),
       false,
       {"maps/level00.map", "maps/level07.map", "maps/level12.map"}},
      {"a pattern of two conversions gives nothing", Bytes("level%d%02d.map"), false, {}},
      {"a numbered name gives its siblings",
       Bytes("sounds/track07.ogg"),
       false,
       {"sounds/track03.ogg", "sounds/track07.ogg"}},
  };
  const std::vector<uint8_t> pack = LevelPack();
  const std::vector<PackEntry> entries = DecodeDirectory(pack);
  for (const SourceCase& c : cases) {
    NameCandidates candidates(entries);
    if (c.utf16) {
      candidates.AddUtf16TextFrom(c.source);
    } else {
      candidates.AddTextFrom(c.source);
    }
    candidates.AddSiblingsOfNumberedNames();
    const Paths paths = RecoverNames(entries, candidates);
    for (const std::string& expected : c.expected)
      EXPECT_NE(std::find(paths.begin(), paths.end(), expected), paths.end()) << c.name << ": " << expected;
    if (c.expected.empty()) {
      EXPECT_EQ(candidates.size(), 0u) << c.name;
    }
  }
}

// Only the pack's own CRCs are kept, so a flood of other words costs no
// memory and cannot push out the names the modder gives.
TEST(RecoverNamesTest, KeepsOnlyThePacksCrcs) {
  const std::vector<uint8_t> pack = ScenePack("", false);
  NameCandidates candidates(DecodeDirectory(pack));
  std::string flood;
  for (int i = 0; i < 200000; ++i) flood += "w" + std::to_string(i) + " ";
  candidates.AddTextFrom(Bytes(flood));
  candidates.AddPath("gfx/sub/deep.bmp");
  EXPECT_EQ(candidates.size(), 3u);
  EXPECT_EQ(Recover(pack, candidates), (Paths{"", "gfx", "", "", "gfx/sub", "gfx/sub/deep.bmp"}));
}

// A directory whose child range passes the directory names none of the
// entries it would cover: they belong to another directory.
TEST(RecoverNamesTest, NeverNamesThroughARangePastTheDirectory) {
  // root: maps/ (1), sounds/ (2); maps: a.map (3); sounds: wind.wav (4).
  std::vector<uint8_t> pack =
      Build({{"maps/a.map", false, Bytes("m")}, {"sounds/wind.wav", false, Bytes("w")}}, false);
  const std::vector<PackEntry> sound = DecodeDirectory(pack);
  ASSERT_EQ(sound.size(), 5u);
  const uint32_t maps = sound[1].firstChild == 3 ? 1 : 2;
  pack = Damaged(pack, maps, [](PackEntry& e) { e.childCount = 3; });
  NameCandidates candidates(DecodeDirectory(pack));
  candidates.AddPath("maps/a.map");
  candidates.AddPath("sounds/wind.wav");
  const Paths paths = Recover(pack, candidates);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "maps/wind.wav"), 0);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "sounds/wind.wav"), 1);
}

// Bytes that are not text (media, which look random) give only tokens shaped
// like file names with an extension of game data, as written; text gives its
// words and their stems with other extensions too.
TEST(RecoverNamesTest, BinaryDataGivesOnlyWhatLooksLikeAFileName) {
  struct DataCase {
    const char* name;
    std::string planted;  // written between random bytes
    Paths expected;       // the entries named ("" for unnamed)
  };
  const DataCase cases[] = {
      {"a path with an extension", "gfx/sky.tga", {"", "gfx", "", "gfx/sky.tga", "", ""}},
      {"a bare word", "gfx sky sub", {"", "", "", "", "", ""}},
      {"a stem with another extension: only the folder", "gfx/sky.png", {"", "gfx", "", "", "", ""}},
  };
  const std::vector<uint8_t> pack = ScenePack("", false);
  uint32_t state = 30;
  std::vector<uint8_t> noise(1 << 16);
  for (uint8_t& byte : noise) byte = static_cast<uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
  for (const DataCase& c : cases) {
    std::vector<uint8_t> bytes = noise;
    bytes.push_back(0);
    bytes.insert(bytes.end(), c.planted.begin(), c.planted.end());
    bytes.push_back(0);
    bytes.insert(bytes.end(), noise.begin(), noise.end());
    NameCandidates candidates(DecodeDirectory(pack));
    candidates.AddBytes(bytes, NameSource::kPackText, NameSource::kPackData);
    const RecoveredNames recovered = RecoverNamesWithEvidence(DecodeDirectory(pack), candidates);
    EXPECT_EQ(recovered.paths, c.expected) << c.name;
    if (!c.expected[3].empty()) {
      EXPECT_EQ(recovered.evidence[3], NameEvidence::kFound) << c.name;
    }
    EXPECT_LT(recovered.tallies[static_cast<size_t>(NameSource::kPackData)].expectedFalse, 1e-6) << c.name;
  }
}

// A source that tried so many strings against so many CRCs that chance
// explains its matches names nothing; a given path still names its entry.
TEST(RecoverNamesTest, ASourceChanceExplainsNamesNothing) {
  std::vector<PackItem> items;
  items.reserve(3000);
  for (int i = 0; i < 3000; ++i) items.push_back({"f" + std::to_string(i) + ".dat", false, Bytes("x")});
  const std::vector<uint8_t> pack = Build(items, false);
  const std::vector<PackEntry> entries = DecodeDirectory(pack);
  std::string flood = "f7.dat f8.dat ";
  for (int i = 0; i < 200000; ++i) flood += "word" + std::to_string(i) + " ";
  NameCandidates candidates(entries);
  candidates.AddTextFrom(Bytes(flood));
  candidates.AddPath("f9.dat");
  const RecoveredNames recovered = RecoverNamesWithEvidence(entries, candidates);
  const SourceTally& text = recovered.tallies[static_cast<size_t>(NameSource::kPackText)];
  EXPECT_GT(text.expectedFalse, 1.0);
  EXPECT_FALSE(text.trusted);
  for (const std::string_view lost : {"f7.dat", "f8.dat"})
    EXPECT_EQ(std::count(recovered.paths.begin(), recovered.paths.end(), lost), 0) << lost;
  const auto given = std::find(recovered.paths.begin(), recovered.paths.end(), "f9.dat");
  ASSERT_NE(given, recovered.paths.end());
  EXPECT_EQ(recovered.evidence[static_cast<size_t>(given - recovered.paths.begin())], NameEvidence::kGiven);

  // The same two names in a short text are too many for chance: used.
  NameCandidates few(entries);
  few.AddTextFrom(Bytes("f7.dat f8.dat"));
  const Paths paths = RecoverNames(entries, few);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "f7.dat"), 1);
}

}  // namespace
}  // namespace packformat
