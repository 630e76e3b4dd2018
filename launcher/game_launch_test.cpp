#include "launcher/game_launch.h"

#include <gtest/gtest.h>

#include "launcher/resources/resource.h"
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
  const std::u16string remedy = u"Extraia o ZIP inteiro.";
  struct Case {
    const char16_t* path;
    const char16_t* remedy;
    const char16_t* systemText;
    std::uint32_t error;
    const char16_t* expected;
  } cases[] = {
      {u"C:\\G\\Duskrun2.exe", u"", u"Arquivo não encontrado.\r\n", 2,
       u"Não foi possível iniciar o jogo.\n\nC:\\G\\Duskrun2.exe\n\nArquivo não encontrado (2)"},
      {u"C:\\G\\Duskrun2.exe", u"", u"", 1234,
       u"Não foi possível iniciar o jogo.\n\nC:\\G\\Duskrun2.exe\n\n1234"},
      // The system's own "%1" names the file; a "%2" in the path stays as it is.
      {u"C:\\100%2\\Duskrun2.exe", u"", u"%1 is not a valid application. ", 193,
       u"Não foi possível iniciar o jogo.\n\nC:\\100%2\\Duskrun2.exe\n\n"
       u"C:\\100%2\\Duskrun2.exe is not a valid application (193)"},
      // The remedy first, then the reason; with no reason in the box's language, the remedy alone.
      {u"C:\\G\\Duskrun2.exe", remedy.c_str(), u"Arquivo não encontrado.", 2,
       u"Não foi possível iniciar o jogo.\n\nC:\\G\\Duskrun2.exe\n\nExtraia o ZIP inteiro.\n\nArquivo não "
       u"encontrado (2)"},
      {u"C:\\G\\Duskrun2.exe", remedy.c_str(), u"", 2,
       u"Não foi possível iniciar o jogo.\n\nC:\\G\\Duskrun2.exe\n\nExtraia o ZIP inteiro."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartFailureMessage(format, c.path, c.remedy, c.systemText, c.error), c.expected);
  }
}

// The common reasons a start fails name their remedy; others name none.
TEST(StartFailureRemedy, CommonCausesHaveARemedy) {
  struct Case {
    std::uint32_t error;
    std::uint16_t remedy;
  };
  for (const Case& c :
       {Case{2, IDS_REMEDY_EXTRACT_ZIP}, Case{3, IDS_REMEDY_EXTRACT_ZIP}, Case{5, IDS_REMEDY_REPLACE_GAME},
        Case{193, IDS_REMEDY_REPLACE_GAME}, Case{216, IDS_REMEDY_REPLACE_GAME}, Case{8, 0}, Case{1450, 0}}) {
    EXPECT_EQ(StartFailureRemedy(c.error), c.remedy) << c.error;
  }
}

}  // namespace
}  // namespace launcher
