// The game's messages: each line goes to standard output and to a log file
// beside the game, since a program started by the launcher may have no console.
#pragma once

#include <cstdio>
#include <string>

namespace samplegame {

// Where later lines are appended as well (the file is started afresh); none
// before. False when the file cannot be written there.
bool OpenGameLog(const std::string& path);
// The same for a file the caller opened for writing (or nullptr: no log file);
// the log owns and closes it.
void UseGameLogFile(std::FILE* file);
void GameLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace samplegame
