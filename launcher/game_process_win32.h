// Process start on Windows: CreateProcessA with the launcher's own environment
// and current directory.
#pragma once

#include "launcher/game_process.h"

namespace launcher {

class Win32GameProcess : public GameProcess {
 public:
  std::string ModulePath() override;
  bool IsLeadByte(unsigned char byte) override;
  bool StartProcess(const char* applicationName, char* commandLine) override;
};

}  // namespace launcher
