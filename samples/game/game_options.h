// The sample game's switches. The launcher starts the game without arguments,
// so the same switches may also come from the DUSKRUN2_OPTIONS environment
// variable (split at spaces), read after the command line.
//
//   --windowed            run in a window whatever the launcher stored
//   --test-frames N       draw N frames (1..100000), save a screenshot, exit 0 only if every step succeeded
//   --screenshot PATH     where the test mode and F12 save (default Duskrun2-shot.bmp)
//   --damage-preload      flip a byte of the first preloaded entry after mounting (tests the retry from disk)
//   --no-message-box      report a failure only in the log, never in a message box
//   --message-boxes       show the player's message boxes with --test-frames too (the tests read and close
//   them)
//   --refuse-full-screen  take the full-screen device as one that could not be made (tests the way out)
#pragma once

#include <string>
#include <vector>

namespace samplegame {

inline constexpr const char* kOptionsVariable = "DUSKRUN2_OPTIONS";

struct GameOptions {
  bool windowed = false;
  int testFrames = 0;  // 0: play until Escape
  std::string screenshot = "Duskrun2-shot.bmp";
  bool damagePreload = false;
  bool noMessageBox = false;
  bool messageBoxes = false;
  bool refuseFullScreen = false;
};

// Whether a failure to start is shown in a message box as well as logged. A
// box waits for a click, so runs that must end by themselves (--test-frames,
// the automated tests) and --no-message-box only log, unless --message-boxes
// asks for the boxes (and --no-message-box is not given).
bool ShowsMessageBoxes(const GameOptions& options);

// Applies args in order; false with error naming the first bad one.
bool ParseGameOptions(const std::vector<std::string>& args, GameOptions& options, std::string& error);

// The part of a Windows command line after the program: the launcher passes
// the game's full path unquoted, spaces and all, so a line that begins with
// modulePath (compared without case) loses exactly that; a quoted program
// loses its quotes; otherwise the first word goes.
std::string ArgumentsAfterProgram(const std::string& commandLine, const std::string& modulePath);

// The words of text split at spaces and tabs, as Windows programs split their
// command lines: double quotes keep blanks inside a word and are dropped ("" is
// an empty word). Backslashes are kept as they stand, since they are the
// separators of the paths passed here. None for null.
std::vector<std::string> SplitOptionText(const char* text);

}  // namespace samplegame
