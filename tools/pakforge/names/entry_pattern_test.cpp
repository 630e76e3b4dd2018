/*
 * Checks parsing, glob matching and entry choice, the last against a small pack built in memory.
 * The plain tests take single patterns and paths. The fixture builds and decodes the pack, runs
 * patterns through ParsePatterns and ChooseEntries, and turns the chosen indices back into sorted
 * names. The names handed to the chooser are kept apart from those used to show the result, so a
 * test can withhold names and still see what was picked.
 */
#include "tools/pakforge/names/entry_pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "packformat/pack_tree.h"
#include "packtools/pack_listing.h"
#include "packtools/pack_verify.h"
#include "packtools/pack_writer.h"

namespace pakforge {
namespace {

using packformat::PackItem;

// Both texts are written lower-case with '/', because GlobMatches folds nothing itself.
struct GlobCase {
  const char* glob;
  const char* path;
  bool matches;
};

TEST(GlobMatches, WildcardsKeepToTheirFolderUnlessDoubled) {
  const GlobCase cases[] = {
      {"textures/*.dds", "textures/sky.dds", true},
      {"textures/*.dds", "textures/sub/sky.dds", false},
      {"textures/*", "textures", false},
      {"*", "a/b", false},
      {"**", "a/b/c.txt", true},
      {"**/c.txt", "c.txt", true},
      {"**/c.txt", "a/b/c.txt", true},
      {"**/c.txt", "a/bc.txt", false},
      {"a/**/c.txt", "a/c.txt", true},
      {"a/**/c.txt", "a/x/y/c.txt", true},
      {"a/**", "a/x/y", true},
      {"lev?l.map", "level.map", true},
      {"lev?l.map", "lev/l.map", false},
      {"lev?l.map", "leveel.map", false},
      {"*.*", "readme", false},
      {"*e*e*e*e*e*b", "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeea", false},
      {"", "", true},
  };
  for (const GlobCase& c : cases) {
    EXPECT_EQ(GlobMatches(c.glob, c.path), c.matches) << c.glob << " against " << c.path;
  }
}

TEST(EntryPattern, NamesCompareAsTheGameDoes) {
  EntryPattern pattern;
  std::string reason;
  ASSERT_TRUE(EntryPattern::Parse("\\Textures\\SKY.*", pattern, reason)) << reason;
  // The leading separator is gone and '\' has become '/', but the letters keep the case they were
  // typed in; only the copy used for matching is lowered.
  EXPECT_EQ(pattern.Text(), "Textures/SKY.*");
  EXPECT_TRUE(pattern.MatchesPath("textures/sky.tga"));
  EXPECT_TRUE(pattern.MatchesPath("TEXTURES\\Sky.dds"));
  // Only A-Z fold: É and é are two names in a pack.
  ASSERT_TRUE(EntryPattern::Parse("Été/*", pattern, reason)) << reason;
  // The path is given in Windows-1252 bytes, where É is C9 and é is E9. Folding leaves both alone,
  // so the first path matches and the second, which starts with E9, does not.
  EXPECT_TRUE(pattern.MatchesPath("\xC9t\xE9/a.txt"));
  EXPECT_FALSE(pattern.MatchesPath("\xE9t\xE9/a.txt"));
}

TEST(EntryPattern, RefusesWhatNamesNoEntryOfThePack) {
  // "a/../b" is refused although it would stay inside the pack, since the component itself is not
  // allowed. "/" has no component left after splitting, "#" has no digits, and "#123456789" has
  // nine where eight are allowed.
  const char* const refused[] = {"../*", "a/../b", "./x",        "",       "/",
                                 "#",    "#xyz",   "#123456789", "#20-10", "日本"};
  for (const char* text : refused) {
    EntryPattern pattern;
    std::string reason;
    EXPECT_FALSE(EntryPattern::Parse(text, pattern, reason)) << text;
    EXPECT_FALSE(reason.empty()) << text;
  }
}

TEST(EntryPattern, NumbersAreHexLikeNumberedFiles) {
  EntryPattern one;
  EntryPattern range;
  std::string reason;
  ASSERT_TRUE(EntryPattern::Parse("#1a", one, reason));
  ASSERT_TRUE(EntryPattern::Parse("#10-1F", range, reason));
  // 1a is 1 * 16 + 10 = 26. The check against 1 below would catch a parser that stopped at the
  // first digit.
  EXPECT_TRUE(one.MatchesNumber(26));
  EXPECT_FALSE(one.MatchesNumber(1));
  // 10 to 1F is 16 to 31 with both ends included, so 32 is the first number outside.
  EXPECT_TRUE(range.MatchesNumber(16));
  EXPECT_TRUE(range.MatchesNumber(31));
  EXPECT_FALSE(range.MatchesNumber(32));
  // A number pattern matches no path, even one spelled with the same digits.
  EXPECT_FALSE(one.MatchesPath("1a"));
}

class ChooseEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only files are listed here; the folders come from their paths, as the test that expects
    // "sounds" and "sounds/deep" relies on.
    std::vector<PackItem> items = {
        {"maps/level01.map", false, {1}}, {"maps/level02.map", false, {2}},
        {"sounds/wind.wav", false, {3}},  {"sounds/deep/cave.wav", false, {4}},
        {"readme.txt", false, {5}},
    };
    std::string error;
    // A fatal failure in SetUp keeps the test body from running on an empty directory.
    ASSERT_TRUE(packformat::BuildPack(items, {}, pack_, error)) << error;
    entries_ = packformat::DecodeDirectory(pack_);
  }

  // The known names of the entries, for the given names.
  std::vector<std::string> Names(const std::vector<std::string>& given) const {
    return packformat::ResolveEntryPaths(entries_, given);
  }

  // The names of the chosen entries, sorted.
  std::vector<std::string> Chosen(const std::vector<std::string>& patterns,
                                  const std::vector<std::string>& names,
                                  std::vector<size_t>* unmatched = nullptr) const {
    std::vector<EntryPattern> parsed;
    std::string error;
    // EXPECT is used because a fatal ASSERT needs a function that returns void.
    EXPECT_TRUE(ParsePatterns(patterns, parsed, error)) << error;
    const EntryChoice choice = ChooseEntries(parsed, entries_, names);
    if (unmatched != nullptr) *unmatched = choice.unmatched;
    // The result is named from allNames_ whatever the caller passed as names, so entries chosen
    // without known names can still be told apart.
    const std::vector<std::string> all = Names(allNames_);
    std::vector<std::string> chosen;
    for (size_t i = 0; i < choice.chosen.size(); ++i) {
      if (choice.chosen[i]) chosen.push_back(all[i]);
    }
    // Sorting keeps the expected lists free of the order in which the pack stores its entries.
    std::sort(chosen.begin(), chosen.end());
    return chosen;
  }

  std::vector<uint8_t> pack_;
  std::vector<packformat::PackEntry> entries_;
  const std::vector<std::string> allNames_ = {"maps/level01.map", "maps/level02.map", "sounds/wind.wav",
                                              "sounds/deep/cave.wav", "readme.txt"};
};

TEST_F(ChooseEntriesTest, LiteralNamesNeedNoNamesFile) {
  EXPECT_EQ(Chosen({"MAPS\\Level02.map"}, Names({})), std::vector<std::string>{"maps/level02.map"});
  // A folder brings everything below it.
  EXPECT_EQ(Chosen({"sounds"}, Names({})),
            (std::vector<std::string>{"sounds", "sounds/deep", "sounds/deep/cave.wav", "sounds/wind.wav"}));
}

TEST_F(ChooseEntriesTest, WildcardsMatchTheKnownNames) {
  EXPECT_EQ(Chosen({"maps/*.map"}, Names(allNames_)),
            (std::vector<std::string>{"maps/level01.map", "maps/level02.map"}));
  EXPECT_EQ(Chosen({"**/*.wav"}, Names(allNames_)),
            (std::vector<std::string>{"sounds/deep/cave.wav", "sounds/wind.wav"}));
  // Without names, a wildcard has nothing to match.
  std::vector<size_t> unmatched;
  // The wildcard at index 0 fails for want of names, while the literal beside it is still found
  // through the directory.
  EXPECT_TRUE(Chosen({"maps/*.map", "readme.txt"}, Names({}), &unmatched) ==
              std::vector<std::string>{"readme.txt"});
  EXPECT_EQ(unmatched, std::vector<size_t>{0});
}

TEST_F(ChooseEntriesTest, NumbersChooseByIndex) {
  const std::vector<std::string> names = Names(allNames_);
  // The index is looked up, not assumed. Were the name missing, the 0 would make "#0", which
  // chooses nothing, and the test would fail.
  uint32_t wind = 0;
  for (uint32_t i = 0; i < names.size(); ++i) {
    if (names[i] == "sounds/wind.wav") wind = i;
  }
  char pattern[16];
  std::snprintf(pattern, sizeof pattern, "#%x", wind);
  EXPECT_EQ(Chosen({pattern}, Names({})), std::vector<std::string>{"sounds/wind.wav"});
}

TEST_F(ChooseEntriesTest, AChildRangePastTheDirectoryIsNotFollowed) {
  const uint32_t sounds = packformat::FindEntry(entries_, "sounds");
  ASSERT_NE(sounds, packformat::kNoEntry);
  // Far more children than the directory has entries. The range is refused whole, not cut at the
  // end as ParentsOf does, so even the real children of sounds stay unchosen.
  entries_[sounds].childCount = 1000;
  EXPECT_EQ(Chosen({"sounds"}, Names({})), std::vector<std::string>{"sounds"});
}

}  // namespace
}  // namespace pakforge
