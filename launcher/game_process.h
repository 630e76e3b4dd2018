// Process start and the facts about the running program that the game start
// needs. Paths are multibyte strings in the process's ANSI code page.
#pragma once

#include <string>

namespace launcher {

class GameProcess {
 public:
  virtual ~GameProcess() = default;
  // Full path of the running program's executable; empty when it cannot be
  // read whole.
  virtual std::string ModulePath() = 0;
  // True when byte is the first byte of a two-byte character in the ANSI code page.
  virtual bool IsLeadByte(unsigned char byte) = 0;
  // Starts applicationName with commandLine (a writable copy the call may
  // change) and does not wait for it. True when the process was created.
  virtual bool StartProcess(const char* applicationName, char* commandLine) = 0;
};

}  // namespace launcher
