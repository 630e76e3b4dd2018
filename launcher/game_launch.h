// Starting the game: "Duskrun2.exe" from the launcher's own directory, with its
// full path as both the program to run and the whole command line.
#pragma once

#include <string>

#include "launcher/game_process.h"

namespace launcher {

inline constexpr const char* kGameExecutable = "Duskrun2.exe";
inline constexpr std::size_t kCommandLineCapacity = 32768;

// The directory of modulePath with "\" separators and a trailing "\" (empty
// when the path has none), then the game's name. Slashes are found by whole
// characters, so a trail byte of a two-byte character is never taken for one.
std::string GamePathBeside(const std::string& modulePath, GameProcess& process);

// One process start with fullPath as program and command line. False when the
// path does not fit the command-line buffer or the start fails.
bool LaunchProgram(const std::string& fullPath, GameProcess& process);

}  // namespace launcher

namespace launcher {

// The game's full path beside the running launcher; empty when the launcher's
// own path is unknown (a bare "Duskrun2.exe" would be looked up in the current
// directory, which is not where the game lives).
std::string GamePathOfLauncher(GameProcess& process);

}  // namespace launcher
