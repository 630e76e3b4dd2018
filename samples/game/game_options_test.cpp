/*
 * Tests each step from a raw command line to game options: ArgumentsAfterProgram cuts the program
 * off, SplitOptionText breaks the rest into words, ParseGameOptions turns words into GameOptions,
 * and ShowsMessageBoxes judges the parsed result. Every step has its own table of inputs and
 * expected results. The steps are tested apart, so a failing row points at one function.
 */
#include "samples/game/game_options.h"

#include <gtest/gtest.h>

#include <ostream>

namespace samplegame {
namespace {

// When accepted is false the fields after it are not compared, so their values in rejected rows
// carry no meaning.
struct OptionsCase {
  const char* label;
  std::vector<std::string> args;
  bool accepted;
  bool windowed;
  int testFrames;
  const char* screenshot;
  bool damagePreload;
};
void PrintTo(const OptionsCase& c, std::ostream* out) { *out << c.label; }  // its name in test listings

class GameOptionsTest : public testing::TestWithParam<OptionsCase> {};

TEST_P(GameOptionsTest, ParsesOrNamesTheBadOption) {
  const OptionsCase& c = GetParam();
  GameOptions options;
  std::string error;
  // Must stop the test on a mismatch, since the checks below mean nothing when the verdict itself
  // is wrong.
  ASSERT_EQ(ParseGameOptions(c.args, options, error), c.accepted) << error;
  if (!c.accepted) {
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(error.rfind("bad option: ", 0), 0u);
    return;
  }
  EXPECT_EQ(options.windowed, c.windowed);
  EXPECT_EQ(options.testFrames, c.testFrames);
  EXPECT_EQ(options.screenshot, c.screenshot);
  EXPECT_EQ(options.damagePreload, c.damagePreload);
}

// No options leave testFrames at 0, yet an explicit 0 is refused, as are -5, 3x and 100001.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameOptionsTest,
    testing::Values(OptionsCase{"none", {}, true, false, 0, "Duskrun2-shot.bmp", false},
                    OptionsCase{
                        "all",
                        {"--windowed", "--test-frames", "30", "--screenshot", "a.bmp", "--damage-preload"},
                        true,
                        true,
                        30,
                        "a.bmp",
                        true},
                    OptionsCase{"frames zero", {"--test-frames", "0"}, false, false, 0, "", false},
                    OptionsCase{"frames not a number", {"--test-frames", "3x"}, false, false, 0, "", false},
                    OptionsCase{"frames too many", {"--test-frames", "100001"}, false, false, 0, "", false},
                    OptionsCase{"frames negative", {"--test-frames", "-5"}, false, false, 0, "", false},
                    OptionsCase{"frames missing", {"--test-frames"}, false, false, 0, "", false},
                    OptionsCase{"screenshot missing", {"--screenshot"}, false, false, 0, "", false},
                    OptionsCase{"screenshot empty", {"--screenshot", ""}, false, false, 0, "", false},
                    OptionsCase{"unknown", {"--fullscreen"}, false, false, 0, "", false}),
    [](const testing::TestParamInfo<OptionsCase>& info) {
      // GoogleTest names may hold only letters, digits and underscores, so "frames zero" becomes
      // frames_zero; labels must stay distinct after this change.
      std::string name = info.param.label;
      for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(GameOptionsTest, OnlyARunThatWaitsForThePlayerShowsMessageBoxes) {
  struct Case {
    std::vector<std::string> args;
    bool shows;
  };
  // A test-frame run is silent by default, and --message-boxes turns its boxes back on. In the
  // last row a later --no-message-box silences them again.
  for (const Case& c : {Case{{}, true}, Case{{"--windowed", "--screenshot", "a.bmp"}, true},
                        Case{{"--test-frames", "5"}, false}, Case{{"--no-message-box"}, false},
                        Case{{"--windowed", "--no-message-box", "--test-frames", "1"}, false},
                        Case{{"--test-frames", "5", "--message-boxes"}, true},
                        Case{{"--message-boxes", "--test-frames", "5", "--no-message-box"}, false}}) {
    GameOptions options;
    std::string error;
    ASSERT_TRUE(ParseGameOptions(c.args, options, error)) << error;
    EXPECT_EQ(ShowsMessageBoxes(options), c.shows) << testing::PrintToString(c.args);
  }
}

TEST(ArgumentsAfterProgram, DropsTheProgramHoweverItIsWritten) {
  // With a space in the folder, an unquoted path cannot be cut at its first blank; it has to be
  // matched against module, ignoring case. The expected rest keeps its leading blank, which
  // SplitOptionText skips.
  const std::string module = "Z:\\Duskrun Games\\Duskrun2.exe";
  struct Case {
    const char* commandLine;
    const char* rest;
  };
  const Case cases[] = {
      {"Z:\\Duskrun Games\\Duskrun2.exe", ""},  // the launcher: the path alone, unquoted
      {"z:\\duskrun games\\DUSKRUN2.EXE --windowed", " --windowed"},  // other case
      {"\"Z:\\Duskrun Games\\Duskrun2.exe\" --test-frames 3", " --test-frames 3"},
      {"Duskrun2.exe --windowed", " --windowed"},
      {"\"unterminated", ""},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ArgumentsAfterProgram(c.commandLine, module), c.rest) << c.commandLine;
}

TEST(SplitOptionText, SplitsAtBlanksOutsideQuotes) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  };
  // Null gives no words, as happens when getenv finds no variable. Quotes group characters without
  // ending a word, so a"b c"d is the single word ab cd, and an empty quoted pair still counts as a
  // word.
  const Case cases[] = {
      {nullptr, {}},
      {"  ", {}},
      {" --windowed\t --test-frames  5 ", {"--windowed", "--test-frames", "5"}},
      // What a shortcut or a script passes: every argument quoted.
      {"\"--test-frames\" \"60\" \"--screenshot\" \"fs.bmp\"",
       {"--test-frames", "60", "--screenshot", "fs.bmp"}},
      {"--screenshot \"C:\\My Shots\\a b.bmp\"", {"--screenshot", "C:\\My Shots\\a b.bmp"}},
      {"--screenshot \"\"", {"--screenshot", ""}},
      {"a\"b c\"d e", {"ab cd", "e"}},
      {"\"unterminated quote", {"unterminated quote"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitOptionText(c.text), c.words) << (c.text ? c.text : "(null)");
}

}  // namespace
}  // namespace samplegame
