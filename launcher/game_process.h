// Process start and the facts about the running program that the game start
// needs. Paths are UTF-16, as the system's wide calls take them, so any folder
// name reaches the game whatever the ANSI code page.
#pragma once

#include <cstdint>
#include <string>

namespace launcher {

class GameProcess {
 public:
  virtual ~GameProcess() = default;
  // Full path of the running program's executable; empty when it cannot be
  // read whole.
  virtual std::u16string ModulePath() = 0;
  // Starts applicationName with commandLine (a writable copy the call may
  // change) and does not wait for it. 0 when the process was created, else
  // the system's error code.
  virtual std::uint32_t StartProcess(const char16_t* applicationName, char16_t* commandLine) = 0;
};

}  // namespace launcher
