// A GameProcess that records each start instead of starting anything.
#pragma once

#include <string>
#include <vector>

#include "launcher/game_process.h"

namespace launcher {

class RecordingGameProcess : public GameProcess {
 public:
  struct Start {
    std::u16string applicationName;
    std::u16string commandLine;
  };

  std::u16string ModulePath() override { return modulePath; }
  std::uint32_t StartProcess(const char16_t* applicationName, char16_t* commandLine) override {
    starts.push_back({applicationName, commandLine});
    return startError;
  }

  std::u16string modulePath;
  std::uint32_t startError = 0;  // what StartProcess answers
  std::vector<Start> starts;
};

}  // namespace launcher
