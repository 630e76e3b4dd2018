// The game's messages: each line goes to standard output and to a log file
// beside the game, since a program started by the launcher may have no console.
#pragma once

#include <string>

namespace samplegame {

// Where later lines are appended as well (the file is started afresh); none before.
void OpenGameLog(const std::string& path);
void GameLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace samplegame
