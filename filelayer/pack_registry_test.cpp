/*
 * Checks how a PackRegistry gets from a caller's name to a pack entry: the name is normalized,
 * mount paths are compared with the result, and a covering pack's directory is then walked. The
 * registry tests mount one small in-memory pack under different paths, so answers differ through
 * the mount path or currentDirectory, not through the contents. Packs and entries are compared by
 * address, because the same bytes mounted twice give equal entries.
 */
#include "filelayer/pack_registry.h"

#include <gtest/gtest.h>

#include "filelayer/pack_mount.h"
#include "filelayer/testing/test_support.h"

namespace filelayer {
namespace {

struct NormalizeCase {
  const char* currentDirectory;
  const char* name;
  const char* expected;
};
// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// NormalizeCase. Without it a failing case prints as the raw bytes of its pointers.
void PrintTo(const NormalizeCase& c, std::ostream* out) {
  *out << '"' << c.name << "\" in \"" << c.currentDirectory << '"';
}

class NormalizeTest : public testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeTest, RewritesTheName) {
  PackRegistry registry;
  registry.currentDirectory = GetParam().currentDirectory;
  std::string name = GetParam().name;
  registry.Normalize(name);
  EXPECT_EQ(name, GetParam().expected);
  // A result that is absolute or names a drive normalizes to itself.
  if (!name.empty() && (name[0] == '/' || name.find(':') != std::string::npos)) {
    // Relative results are left out because another pass would put them under currentDirectory:
    // "x", the result of "../x" in "/data", would become "/data/x".
    std::string again = name;
    registry.Normalize(again);
    EXPECT_EQ(again, name);
  }
}

// In "/data", the name "./a/../b.txt;1" stands for "/data/./a/../b.txt;1": the "." goes, the ".."
// takes "a" with it and ";1" is cut, leaving "/data/b.txt". Empty segments and a trailing '/'
// survive, and bytes outside A-Z keep their value.
INSTANTIATE_TEST_SUITE_P(
    Names, NormalizeTest,
    testing::Values(NormalizeCase{"/data", "Textures\\Sky.TGA", "/data/textures/sky.tga"},
                    NormalizeCase{"/data", "./a/../b.txt;1", "/data/b.txt"},
                    // An absolute name is only converted and lowered.
                    NormalizeCase{"/data", "/Other/./X;1", "/other/./x;1"},
                    NormalizeCase{"/data", "c:\\Game\\A", "c:/game/a"},
                    NormalizeCase{"/data", "a//b", "/data/a//b"},
                    NormalizeCase{"/data", "textures/", "/data/textures/"},
                    NormalizeCase{"/data", ".", "/data"}, NormalizeCase{"/data", "../x", "x"},
                    // A ".." with nothing left to climb out of keeps only what follows it.
                    NormalizeCase{"/data", "../../x/y", "x/y"}, NormalizeCase{"", "a/../../b", "../b"},
                    NormalizeCase{"", "Textures\\Sky.tga", "textures/sky.tga"},
                    NormalizeCase{"", "\xC3\x84RGER.TXT", "\xC3\x84rger.txt"},
                    NormalizeCase{"c:/game", "Maps\\Level1.map", "c:/game/maps/level1.map"}));

// A small in-memory pack: sky.tga and the folder maps/ with level1.map.
std::vector<uint8_t> SamplePack() {
  // The folder maps is not an item of its own; its directory entry comes from the path of
  // level1.map, and the "textures/maps" case below depends on it.
  return test::BuildTestPack({{"sky.tga", false, {1, 2, 3}}, {"maps/level1.map", false, {4}}}, false);
}

class RegistryTest : public testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so mountedPacks starts empty and At(0) is the
  // first pack that the test itself mounts.
  PackRegistry registry_;
};

// Coverage looks at the mount path alone, existence also at the directory: "textures/none" is
// covered but does not exist. A name that is not covered cannot exist.
struct CoverageCase {
  const char* name;
  bool covered;
  bool exists;
};

TEST_F(RegistryTest, MountPathCoversItselfAndWhatLiesBelow) {
  ASSERT_EQ(MountPackImage(registry_, SamplePack(), "textures"), 1);
  for (const CoverageCase& c :
       {CoverageCase{"Textures\\Sky.tga", true, true}, CoverageCase{"textures", true, true},
        CoverageCase{"textures/maps", true, true}, CoverageCase{"textures/none", true, false},
        CoverageCase{"textures2/sky.tga", false, false}, CoverageCase{"texturessky.tga", false, false},
        CoverageCase{"/textures/sky.tga", false, false}}) {
    // CollectPacks appends to the list, so a vector shared between cases would still hold the
    // packs of earlier ones.
    std::vector<MountedPack*> packs;
    EXPECT_EQ(registry_.CollectPacks(c.name, packs), c.covered) << c.name;
    EXPECT_EQ(packs.size(), c.covered ? 1u : 0u) << c.name;
    EXPECT_EQ(registry_.Exists(c.name), c.exists) << c.name;
  }
}

TEST_F(RegistryTest, EmptyMountPathServesAbsoluteNames) {
  // A mountPath keeps no trailing '/', so "/" is stored as an empty string and the pack answers to
  // names that begin with '/'.
  ASSERT_EQ(MountPackImage(registry_, SamplePack(), "/"), 1);
  EXPECT_TRUE(registry_.Exists("/SKY.TGA"));
  EXPECT_TRUE(registry_.Exists("\\maps\\level1.map"));
  EXPECT_FALSE(registry_.Exists("sky.tga"));
  ASSERT_EQ(SetCurrentDirectory(registry_, "/"), 1);
  EXPECT_FALSE(registry_.Exists("sky.tga"));
  // The bare name now normalizes to "/maps/level1.map", which begins with '/' and is therefore
  // covered.
  ASSERT_EQ(SetCurrentDirectory(registry_, "/Maps"), 1);
  EXPECT_TRUE(registry_.Exists("level1.map"));
}

TEST_F(RegistryTest, CollectsEveryCoveringPackInOrder) {
  ASSERT_EQ(MountPackImage(registry_, SamplePack(), "data"), 1);
  ASSERT_EQ(MountPackImage(registry_, SamplePack(), "data/maps"), 1);
  ASSERT_EQ(MountPackImage(registry_, SamplePack(), "other"), 1);
  std::vector<MountedPack*> packs;
  // No entry x is needed, since only mount paths are compared; "other" is left out because it does
  // not cover "data/maps/x".
  ASSERT_TRUE(registry_.CollectPacks("Data/Maps/x", packs));
  ASSERT_EQ(packs.size(), 2u);
  EXPECT_EQ(packs[0], registry_.mountedPacks.At(0));
  EXPECT_EQ(packs[1], registry_.mountedPacks.At(1));
}

// An open's search compares its name normalized twice, as CollectPacks and
// Lookup each normalize what they are given: a ".." with nothing left to climb
// out of leaves a relative rest, which the second pass puts under
// currentDirectory.
TEST_F(RegistryTest, FindFirstEntrySearchesTheNameNormalizedTwice) {
  ASSERT_EQ(MountPackImage(registry_, SamplePack(), "/data"), 1);
  ASSERT_EQ(SetCurrentDirectory(registry_, "/data"), 1);
  MountedPack* const pack = registry_.mountedPacks.At(0);
  const packformat::PackEntry* const sky = pack->Lookup("/data/sky.tga", true);
  const packformat::PackEntry* const level = pack->Lookup("/data/maps/level1.map", true);
  ASSERT_NE(sky, nullptr);
  ASSERT_NE(level, nullptr);
  struct Case {
    const char* name;
    const char* searched;
    const packformat::PackEntry* found;
  };
  // The first pass turns "../sky.tga" into "sky.tga", and the second puts that under
  // currentDirectory as "/data/sky.tga". After one pass alone, the mount path "/data" would not
  // cover it.
  for (const Case& c :
       {Case{"Maps\\Level1.map", "/data/maps/level1.map", level}, Case{"../sky.tga", "/data/sky.tga", sky},
        Case{"../x/../Sky.tga", "/data/sky.tga", sky}, Case{"/other/sky.tga", "/other/sky.tga", nullptr}}) {
    EXPECT_EQ(registry_.SearchName(c.name), c.searched) << c.name;
    MountedPack* owner = nullptr;
    EXPECT_EQ(registry_.FindFirstEntry(c.name, &owner), c.found) << c.name;
    EXPECT_EQ(owner, c.found ? pack : nullptr) << c.name;
  }
}

TEST_F(RegistryTest, FindPackOfEntryAcceptsOnlyEntriesPastTheRoot) {
  ASSERT_EQ(MountPackImage(registry_, SamplePack(), "a"), 1);
  ASSERT_EQ(MountPackImage(registry_, SamplePack(), "b"), 1);
  // Using the second pack makes the search pass over the first, whose entries have equal contents
  // but other addresses.
  MountedPack& second = *registry_.mountedPacks.At(1);
  std::vector<packformat::PackEntry>& entries = second.entries;
  packformat::PackEntry stray{};
  EXPECT_EQ(registry_.FindPackOfEntry(&entries[1]), &second);
  EXPECT_EQ(registry_.FindPackOfEntry(&entries.back()), &second);
  EXPECT_EQ(registry_.FindPackOfEntry(&entries[0]), nullptr);
  EXPECT_EQ(registry_.FindPackOfEntry(entries.data() + entries.size()), nullptr);
  // The address lies inside the entries array but four bytes into an entry, so a range check alone
  // would accept it.
  EXPECT_EQ(registry_.FindPackOfEntry(reinterpret_cast<const packformat::PackEntry*>(
                reinterpret_cast<const uint8_t*>(&entries[1]) + 4)),
            nullptr);
  EXPECT_EQ(registry_.FindPackOfEntry(&stray), nullptr);
}

TEST_F(RegistryTest, LookupNeedsAnOpenPackFile) {
  ASSERT_EQ(MountPackImage(registry_, SamplePack(), "a"), 1);
  MountedPack& pack = *registry_.mountedPacks.At(0);
  EXPECT_NE(pack.Lookup("a/sky.tga", true), nullptr);
  EXPECT_NE(pack.Lookup("sky.tga", false), nullptr);  // without stripping, the name walks from the root
  // Closing leaves the pack mounted and its entries in memory, so the null below comes from the
  // closed packFile alone.
  pack.packFile.Close();
  EXPECT_EQ(pack.Lookup("a/sky.tga", true), nullptr);
}

}  // namespace
}  // namespace filelayer
