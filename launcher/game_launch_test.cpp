#include "launcher/game_launch.h"

#include <gtest/gtest.h>

#include "launcher/testing/recording_game_process.h"

namespace launcher {
namespace {

TEST(GamePathBeside, PathTable) {
  struct Case {
    const char* modulePath;
    bool doubleByte;
    const char* expected;
  } cases[] = {
      {"C:\\Games\\Some Dir\\duskgate.exe", false, "C:\\Games\\Some Dir\\Duskrun2.exe"},
      {"C:/Games/Some Dir/duskgate.exe", false, "C:\\Games\\Some Dir\\Duskrun2.exe"},
      {"C:\\Games/Mixed\\duskgate.exe", false, "C:\\Games\\Mixed\\Duskrun2.exe"},
      {"\\\\server\\share\\duskgate.exe", false, "\\\\server\\share\\Duskrun2.exe"},
      {"duskgate.exe", false, "Duskrun2.exe"},
      // 0x95 0x5C is one double-byte character whose trail byte is a backslash.
      {"C:\\\x95\x5C\\duskgate.exe", true, "C:\\\x95\x5C\\Duskrun2.exe"},
      {"C:\\Games\\\x95\x5C"
       "duskgate.exe",
       true, "C:\\Games\\Duskrun2.exe"},
      // The same bytes in a single-byte code page are a character and a backslash.
      {"C:\\Games\\\x95\x5C"
       "duskgate.exe",
       false, "C:\\Games\\\x95\\Duskrun2.exe"},
      // A trail byte 0x2F is not a slash either.
      {"C:\\\x81\x2F"
       "dir\\duskgate.exe",
       true,
       "C:\\\x81\x2F"
       "dir\\Duskrun2.exe"},
      // A lead byte at the very end stands alone.
      {"C:\\dir\\\x81", true, "C:\\dir\\Duskrun2.exe"},
  };
  for (const Case& c : cases) {
    RecordingGameProcess process;
    process.doubleByteCodePage = c.doubleByte;
    EXPECT_EQ(GamePathBeside(c.modulePath, process), c.expected) << c.modulePath;
  }
}

TEST(GamePathOfLauncher, FullPathBesideTheLauncherOrNothing) {
  RecordingGameProcess process;
  EXPECT_EQ(GamePathOfLauncher(process), "");  // own path unknown
  process.modulePath = "C:\\Games\\Some Dir\\duskgate.exe";
  EXPECT_EQ(GamePathOfLauncher(process), "C:\\Games\\Some Dir\\Duskrun2.exe");
}

TEST(LaunchProgram, FullPathAsProgramAndWholeCommandLine) {
  RecordingGameProcess process;
  EXPECT_TRUE(LaunchProgram("C:\\Games\\Some Dir\\Duskrun2.exe", process));
  ASSERT_EQ(process.starts.size(), 1u);
  EXPECT_EQ(process.starts[0].applicationName, "C:\\Games\\Some Dir\\Duskrun2.exe");
  EXPECT_EQ(process.starts[0].commandLine, "C:\\Games\\Some Dir\\Duskrun2.exe");

  RecordingGameProcess missingGame;
  missingGame.startSucceeds = false;
  EXPECT_FALSE(LaunchProgram("C:\\Duskrun2.exe", missingGame));
  EXPECT_EQ(missingGame.starts.size(), 1u);

  RecordingGameProcess tooLong;
  EXPECT_FALSE(LaunchProgram(std::string(kCommandLineCapacity, 'a'), tooLong));
  EXPECT_TRUE(tooLong.starts.empty());
  EXPECT_TRUE(LaunchProgram(std::string(kCommandLineCapacity - 1, 'a'), tooLong));
}

}  // namespace
}  // namespace launcher
