#include "samples/game/sample_packs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "filelayer/pack_mount.h"
#include "filelayer/testing/test_support.h"

namespace samplegame {
namespace {

namespace test = filelayer::test;

struct RefusalCase {
  const char* label;
  bool artPresent;
  bool sceneDamaged;  // cut to 10 bytes, shorter than a header
  bool mounts;
  const char* named;   // the pack the message names
  const char* reason;  // words the message holds
};

// Missing or refused packs are named, with the reason and the code, in the
// text the game logs and shows.
TEST(SamplePacksTest, AMissingOrRefusedPackIsNamedWithItsReason) {
  const RefusalCase cases[] = {
      {"no packs folder", false, false, false, kArtPack,
       "missing or unreadable, mount error 1 (the pack file did not open"},
      {"scene pack cut short", true, true, false, kScenePack,
       "refused, mount error 2 (the pack is shorter than its header)"},
      {"both sound", true, false, true, "", ""},
  };
  for (const RefusalCase& c : cases) {
    test::SettingsGuard settings;
    testsupport::TempDirectory directory;
    const std::string game = directory.Path("");
    std::filesystem::create_directories(directory.Path("packs"));
    const std::vector<uint8_t> art = test::BuildTestPack(
        {{"textures/moon.tga", false, {1, 2}}, {"textures/lantern.tga", false, {3}}}, false);
    std::vector<uint8_t> scene = test::BuildTestPack({{"data/scene.txt", false, {'D'}}}, false);
    if (c.sceneDamaged) scene.resize(10);
    if (c.artPresent) testsupport::WriteBytes(directory.Path(kArtPack), art);
    testsupport::WriteBytes(directory.Path(kScenePack), scene);

    filelayer::PackRegistry registry;
    PackRefusal refusal;
    EXPECT_EQ(MountSamplePacks(registry, game, false, refusal), c.mounts) << c.label;
    if (c.mounts) {
      EXPECT_EQ(refusal.logLine, "") << c.label;
      EXPECT_EQ(registry.mountedPacks.count, 2u) << c.label;
    } else {
      // Under Windows the folder comes with backslashes, and the message shows the whole path with them.
      std::string shown = game + c.named;
      if (game.find('\\') != std::string::npos) std::replace(shown.begin(), shown.end(), '/', '\\');
      EXPECT_NE(refusal.logLine.find("pack " + shown + " "), std::string::npos) << refusal.logLine;
      EXPECT_NE(refusal.logLine.find(c.reason), std::string::npos) << refusal.logLine;
      EXPECT_EQ(refusal.packPath, game + c.named) << c.label;
    }
    filelayer::UnmountAll(registry);
  }
}

TEST(SamplePacksTest, AWindowsPathIsShownWithBackslashesOnly) {
  const std::string message =
      PackRefusalMessage("C:\\Game\\packs/duskrun2_art.pak", filelayer::kMountDirectoryCrcMismatch);
  EXPECT_EQ(
      message.rfind("pack C:\\Game\\packs\\duskrun2_art.pak refused, mount error 4 (the directory does not "
                    "match its CRC). ",
                    0),
      0u)
      << message;
}

}  // namespace
}  // namespace samplegame
