/*
 * Checks the texts by their properties instead of repeating them whole. One test runs through the
 * combinations of language and problem, looking for the language's own words, the subject and the
 * log's path. Others pin the choice of language, the log line, the sorting of pack errors and the
 * joining of paths. The last sends messages through PlayerMessenger to a recording box, so no
 * window is needed.
 */
#include "samples/game/player_messages.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "filelayer/pack_mount.h"
#include "samples/game/player_box.h"
#include "samples/game/testing/recording_player_box.h"

namespace samplegame {
namespace {

// Besides the four exact rows this covers the two common Portuguese identifiers, languages without
// a table, and 0. 2055, 2060 and 1034 share their primary language with a table row but differ in
// sublanguage, and must still give Portuguese.
TEST(PlayerLanguageFor, TheLaunchersColumnsElseNeutralPortuguese) {
  struct Case {
    std::uint16_t system;
    PlayerLanguage language;
  };
  for (const Case& c : {Case{1031, PlayerLanguage::kGerman}, Case{1036, PlayerLanguage::kFrench},
                        Case{1040, PlayerLanguage::kItalian}, Case{3082, PlayerLanguage::kSpanish},
                        Case{1046, PlayerLanguage::kPortuguese}, Case{2070, PlayerLanguage::kPortuguese},
                        Case{1033, PlayerLanguage::kPortuguese}, Case{1049, PlayerLanguage::kPortuguese},
                        Case{2055, PlayerLanguage::kPortuguese}, Case{2060, PlayerLanguage::kPortuguese},
                        Case{1034, PlayerLanguage::kPortuguese}, Case{0, PlayerLanguage::kPortuguese}}) {
    EXPECT_EQ(PlayerLanguageFor(c.system), c.language) << c.system;
  }
}

struct LanguageWords {
  PlayerLanguage language;
  const char* logWord;  // a word of the language's own log line, found in no other language's box
};
// The words must tell close languages apart: "registro do jogo", "registro del gioco" and
// "registro del juego" share their first word, so that word alone would not do. A new language
// needs a row here to be covered.
constexpr std::array<LanguageWords, 5> kLanguageWords = {{
    {PlayerLanguage::kPortuguese, "registro do jogo"},
    {PlayerLanguage::kGerman, "Protokoll des Spiels"},
    {PlayerLanguage::kFrench, "journal du jeu"},
    {PlayerLanguage::kItalian, "registro del gioco"},
    {PlayerLanguage::kSpanish, "registro del juego"},
}};

const std::string kLog = "C:\\users\\ana\\AppData\\Local\\Duskrun2\\Duskrun2.log";

// Every box of every language: its own language only, the subject once
// where it names one, no marker left, the log's place at the end, and none
// of the technical words the boxes used to show.
TEST(PlayerMessageText, EveryBoxIsInOneLanguageWithItsSubjectAndTheLog) {
  // The "%2" inside the folder name is deliberate: if the log's path were put in after the subject
  // was inserted, the subject would no longer be found whole.
  const std::string subject = "C:\\Jogos\\Dúskrun %2\\packs\\duskrun2_art.pak";
  for (const LanguageWords& words : kLanguageWords) {
    // Runs up to kCount, so a problem added to the enum is tested without a change here.
    for (int p = 0; p < static_cast<int>(PlayerProblem::kCount); ++p) {
      const auto problem = static_cast<PlayerProblem>(p);
      const std::string text = PlayerMessageText(words.language, problem, subject, {kLog, false});
      const std::string label = std::string(words.logWord) + " / problem " + std::to_string(p);
      for (const LanguageWords& other : kLanguageWords) {
        // Compares two truths, so one check demands the language's own word and forbids the words
        // of the other four.
        EXPECT_EQ(text.find(other.logWord) != std::string::npos, other.language == words.language)
            << label << ": " << other.logWord << "\n"
            << text;
      }
      // These two problems concern no file or mode, and their texts have no "%1". For them the
      // subject must be absent.
      const bool namesSubject =
          problem != PlayerProblem::kNoDirect3D && problem != PlayerProblem::kWindowUnavailable;
      EXPECT_EQ(text.find(subject) != std::string::npos, namesSubject) << label << "\n" << text;
      // "%2" is not looked for, because the subject rightly contains it.
      EXPECT_EQ(text.find("%1"), std::string::npos) << label;
      // Equal only when the last occurrence of the path reaches the end of the text. If the path
      // were absent, rfind would give npos and the unsigned subtraction text.size() + 1, which
      // does not match either.
      EXPECT_EQ(text.size() - text.rfind(kLog), kLog.size()) << label << ": the log's path ends the box";
      // The "/" also catches a path that was not turned into Windows form; the subject and kLog
      // use backslashes.
      for (const char* technical : {"GiB", "mount error", "Direct3DCreate", "/"}) {
        EXPECT_EQ(text.find(technical), std::string::npos) << label << ": " << technical;
      }
    }
  }
}

TEST(PlayerMessageText, TheLogLineSaysWhereTheLogWent) {
  struct Case {
    LogPlace log;
    const char* expectedEnd;
  };
  // The last case leaves besideGame true with an empty path, which shows that the empty path
  // decides. The middle one stops before the path and pins just the wording.
  for (const Case& c : {
           Case{{"D:\\Duskrun\\Duskrun2.log", true},
                "O registro do jogo está em:\nD:\\Duskrun\\Duskrun2.log"},
           Case{{kLog, false}, "A pasta do jogo é somente leitura; o registro do jogo está em:\n"},
           Case{{"", true}, "Não foi possível gravar o registro do jogo."},
       }) {
    const std::string text =
        PlayerMessageText(PlayerLanguage::kPortuguese, PlayerProblem::kScreenshotFailed, "x.bmp", c.log);
    EXPECT_NE(text.find(c.expectedEnd), std::string::npos) << text;
  }
}

TEST(PackProblem, AnUnopenedPackIsMissingAnyOtherRefusalDamaged) {
  EXPECT_EQ(PackProblem(filelayer::kMountCannotOpen), PlayerProblem::kPackMissing);
  // kMountCannotRead belongs with the damaged ones: the pack did open, and the reading failed
  // later.
  for (const std::int32_t error : {filelayer::kMountHeaderTooShort, filelayer::kMountDirectoryTooShort,
                                   filelayer::kMountDirectoryCrcMismatch, filelayer::kMountDataRangeOutside,
                                   filelayer::kMountCannotRead}) {
    EXPECT_EQ(PackProblem(error), PlayerProblem::kPackDamaged) << error;
  }
}

TEST(WindowsPath, TheFolderAndANameWithBackslashesOnly) {
  EXPECT_EQ(WindowsPath("Z:\\tmp\\Duskrun Games\\", "packs/duskrun2_art.pak"),
            "Z:\\tmp\\Duskrun Games\\packs\\duskrun2_art.pak");
  // An empty folder adds nothing in front, and the slashes of a full path are still turned.
  EXPECT_EQ(WindowsPath("", "C:/shots/a.bmp"), "C:\\shots\\a.bmp");
}

TEST(PlayerMessenger, AQuietRunShowsNothingAndAnswersNo) {
  for (const bool quiet : {false, true}) {
    // The box is built with true, so the false expected from a quiet Ask must come from the
    // messenger and not from the box.
    RecordingPlayerBox box(true);
    PlayerMessenger messenger(box, PlayerLanguage::kGerman, {kLog, true}, quiet);
    messenger.Tell(PlayerProblem::kStoredModeMissing, VideoModeText(800, 600, 32));
    EXPECT_EQ(messenger.Ask(PlayerProblem::kFullScreenUnavailable, "1024x768, 16bit"), !quiet);
    // An assertion that stops the test, because the lines below index shown[0] and shown[1].
    ASSERT_EQ(box.shown.size(), quiet ? 0u : 2u);
    if (!quiet) {
      // rfind with position 0 can match just at the start, so a result of 0 means that the box
      // begins with these words.
      EXPECT_EQ(box.shown[0].rfind("Die in duskgate gewählte Grafikkarte oder Auflösung (800x600, 32bit)", 0),
                0u)
          << box.shown[0];
      EXPECT_EQ(box.shown[1].rfind("Der Vollbildmodus 1024x768, 16bit konnte nicht", 0), 0u) << box.shown[1];
    }
  }
}

}  // namespace
}  // namespace samplegame
