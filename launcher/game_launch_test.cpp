#include "launcher/game_launch.h"

#include <gtest/gtest.h>

#include "launcher/testing/recording_game_process.h"

namespace launcher {
namespace {

TEST(GamePathBeside, PathTable) {
  struct Case {
    const char16_t* modulePath;
    const char16_t* expected;
  } cases[] = {
      {u"C:\\Games\\Some Dir\\duskgate.exe", u"C:\\Games\\Some Dir\\Duskrun2.exe"},
      {u"C:/Games/Some Dir/duskgate.exe", u"C:\\Games\\Some Dir\\Duskrun2.exe"},
      {u"C:\\Games/Mixed\\duskgate.exe", u"C:\\Games\\Mixed\\Duskrun2.exe"},
      {u"\\\\server\\share\\duskgate.exe", u"\\\\server\\share\\Duskrun2.exe"},
      {u"\\\\?\\C:\\Long\\duskgate.exe", u"\\\\?\\C:\\Long\\Duskrun2.exe"},
      {u"duskgate.exe", u"Duskrun2.exe"},
      {u"C:\\Ação\\Игры\\duskgate.exe", u"C:\\Ação\\Игры\\Duskrun2.exe"},
      // 表 and ソ are 0x95 0x5C and 0x83 0x5C in Shift-JIS, 予 ends in 0x5C in
      // Big5: as UTF-16 each is one unit that no separator test can match, so
      // the double-byte care of an ANSI path has nothing left to do here.
      {u"C:\\表\\duskgate.exe", u"C:\\表\\Duskrun2.exe"},
      {u"C:\\Games\\表ソ予duskgate.exe", u"C:\\Games\\Duskrun2.exe"},
      // A character beyond the first plane is two units, neither one a separator.
      {u"C:\\𠮷\\duskgate.exe", u"C:\\𠮷\\Duskrun2.exe"},
  };
  for (const Case& c : cases) EXPECT_EQ(GamePathBeside(c.modulePath), c.expected);
}

TEST(GamePathBeside, NoUnitOfANonAsciiCharacterIsASeparator) {
  // The reason the double-byte walk of the ANSI path is gone: every UTF-16 unit
  // of a character past ASCII is 0x80 or above, and the separators are below.
  for (char32_t c = 0x80; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    ASSERT_NE(GamePathBeside(std::u16string(1, static_cast<char16_t>(c)) + u"x.exe"), u"\\Duskrun2.exe");
  }
}

TEST(GamePathOfLauncher, FullPathBesideTheLauncherOrNothing) {
  RecordingGameProcess process;
  EXPECT_EQ(GamePathOfLauncher(process), u"");  // own path unknown
  process.modulePath = u"C:\\Games\\Some Dir\\duskgate.exe";
  EXPECT_EQ(GamePathOfLauncher(process), u"C:\\Games\\Some Dir\\Duskrun2.exe");
}

TEST(LaunchProgram, FullPathAsProgramAndWholeCommandLine) {
  RecordingGameProcess process;
  EXPECT_EQ(LaunchProgram(u"C:\\Games\\Some Dir\\Duskrun2.exe", process), 0u);
  ASSERT_EQ(process.starts.size(), 1u);
  EXPECT_EQ(process.starts[0].applicationName, u"C:\\Games\\Some Dir\\Duskrun2.exe");
  EXPECT_EQ(process.starts[0].commandLine, u"C:\\Games\\Some Dir\\Duskrun2.exe");

  RecordingGameProcess missingGame;
  missingGame.startError = 2;
  EXPECT_EQ(LaunchProgram(u"C:\\Duskrun2.exe", missingGame), 2u);
  EXPECT_EQ(missingGame.starts.size(), 1u);

  RecordingGameProcess tooLong;
  EXPECT_EQ(LaunchProgram(std::u16string(kCommandLineCapacity, u'a'), tooLong), kErrorFilenameTooLong);
  EXPECT_TRUE(tooLong.starts.empty());
  EXPECT_EQ(LaunchProgram(std::u16string(kCommandLineCapacity - 1, u'a'), tooLong), 0u);
}

TEST(StartGameBesideLauncher, ReportsThePathAndTheReason) {
  RecordingGameProcess unknownSelf;
  const GameStart noPath = StartGameBesideLauncher(unknownSelf);
  EXPECT_EQ(noPath.gamePath, u"Duskrun2.exe");
  EXPECT_EQ(noPath.error, kErrorPathNotFound);
  EXPECT_TRUE(unknownSelf.starts.empty());

  RecordingGameProcess blocked;
  blocked.modulePath = u"C:\\Игры\\duskgate.exe";
  blocked.startError = 5;
  const GameStart denied = StartGameBesideLauncher(blocked);
  EXPECT_EQ(denied.gamePath, u"C:\\Игры\\Duskrun2.exe");
  EXPECT_EQ(denied.error, 5u);
  EXPECT_EQ(blocked.starts.size(), 1u);
}

TEST(StartFailureMessage, MessageTable) {
  const std::u16string format = u"Não foi possível iniciar o jogo.\n\n%1\n\n%2";
  struct Case {
    const char16_t* path;
    const char16_t* systemText;
    std::uint32_t error;
    const char16_t* expected;
  } cases[] = {
      {u"C:\\G\\Duskrun2.exe", u"File not found.\r\n", 2,
       u"Não foi possível iniciar o jogo.\n\nC:\\G\\Duskrun2.exe\n\nFile not found (2)"},
      {u"C:\\G\\Duskrun2.exe", u"", 1234, u"Não foi possível iniciar o jogo.\n\nC:\\G\\Duskrun2.exe\n\n1234"},
      // The system's own "%1" names the file; a "%2" in the path stays as it is.
      {u"C:\\100%2\\Duskrun2.exe", u"%1 is not a valid application. ", 193,
       u"Não foi possível iniciar o jogo.\n\nC:\\100%2\\Duskrun2.exe\n\n"
       u"C:\\100%2\\Duskrun2.exe is not a valid application (193)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartFailureMessage(format, c.path, c.systemText, c.error), c.expected);
  }
}

}  // namespace
}  // namespace launcher
