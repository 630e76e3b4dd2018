#include "samples/game/game_log.h"

#include <cstdarg>
#include <cstdio>

namespace samplegame {

namespace {
std::FILE* logFile = nullptr;
}

void UseGameLogFile(std::FILE* file) {
  if (logFile != nullptr) std::fclose(logFile);
  logFile = file;
}

bool OpenGameLog(const std::string& path) {
  UseGameLogFile(std::fopen(path.c_str(), "w"));
  return logFile != nullptr;
}

void GameLog(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // Flushed at once, so a game that dies leaves its last line; a log that
  // cannot be flushed has nowhere to say so, hence the (void).
  std::printf("%s\n", line);
  (void)std::fflush(stdout);
  if (logFile != nullptr) {
    std::fprintf(logFile, "%s\n", line);
    (void)std::fflush(logFile);
  }
}

}  // namespace samplegame
