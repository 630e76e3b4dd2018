// A GameProcess that records each start instead of starting anything. Lead
// bytes follow a double-byte code page of the Shift-JIS kind.
#pragma once

#include <string>
#include <vector>

#include "launcher/game_process.h"

namespace launcher {

class RecordingGameProcess : public GameProcess {
 public:
  struct Start {
    std::string applicationName;
    std::string commandLine;
  };

  std::string ModulePath() override { return modulePath; }
  bool IsLeadByte(unsigned char byte) override {
    return doubleByteCodePage && ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC));
  }
  bool StartProcess(const char* applicationName, char* commandLine) override {
    starts.push_back({applicationName, commandLine});
    return startSucceeds;
  }

  std::string modulePath;
  bool doubleByteCodePage = false;
  bool startSucceeds = true;
  std::vector<Start> starts;
};

}  // namespace launcher
