// Starting the game: "Duskrun2.exe" from the launcher's own directory, with its
// full path as both the program to run and the whole command line.
#pragma once

#include <cstdint>
#include <string>

#include "launcher/game_process.h"

namespace launcher {

inline constexpr const char16_t* kGameExecutable = u"Duskrun2.exe";
// The most a wide command line can hold, its terminating zero included.
inline constexpr std::size_t kCommandLineCapacity = 32768;
// The system's codes for a path too long for its buffer and for an unknown path.
inline constexpr std::uint32_t kErrorFilenameTooLong = 206;
inline constexpr std::uint32_t kErrorPathNotFound = 3;

// The directory of modulePath with "\" separators and a trailing "\" (empty
// when the path has none), then the game's name. In UTF-16 no unit of a
// character beyond ASCII is a slash or a backslash (the units of a double-byte
// character like 表, 0x95 0x5C in Shift-JIS, are one unit 0x8868 here), so
// every "/" and "\" unit is a separator.
std::u16string GamePathBeside(const std::u16string& modulePath);

// One process start with fullPath as program and command line: 0 when the
// game was started, else the system's reason (kErrorFilenameTooLong when the
// path does not fit the command-line buffer).
std::uint32_t LaunchProgram(const std::u16string& fullPath, GameProcess& process);

// The game's full path beside the running launcher; empty when the launcher's
// own path is unknown (a bare "Duskrun2.exe" would be looked up in the current
// directory, which is not where the game lives).
std::u16string GamePathOfLauncher(GameProcess& process);

struct GameStart {
  std::u16string gamePath;  // what was started, or the bare name when the launcher's path was unknown
  std::uint32_t error = 0;  // 0 when the game runs, else the system's reason
};

// The whole start: the path beside the launcher, then LaunchProgram.
GameStart StartGameBesideLauncher(GameProcess& process);

// The string id of the remedy for the common reasons a start fails: the game
// missing (the ZIP not extracted whole, or the launcher started from inside
// it), or the game not a program (damaged, or a folder of that name); 0 when
// there is no remedy to name.
std::uint16_t StartFailureRemedy(std::uint32_t error);

// The player's message for a failed start: format with "%1" replaced by the
// game's path and "%2" by the remedy and then the reason, a blank line apart.
// The reason is the system's text (in the message's own language, else empty)
// with its trailing line break, spaces and full stop cut (its own "%1" naming
// the path too), then the code in parentheses. Without the system's text the
// reason is left out in favour of the remedy, or is the code alone when there
// is no remedy.
std::u16string StartFailureMessage(const std::u16string& format, const std::u16string& gamePath,
                                   const std::u16string& remedy, const std::u16string& systemText,
                                   std::uint32_t error);

}  // namespace launcher
