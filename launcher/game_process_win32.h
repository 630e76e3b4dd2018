// Process start on Windows: CreateProcessW with the launcher's own environment
// and current directory.
#pragma once

#include "launcher/game_process.h"

namespace launcher {

class Win32GameProcess : public GameProcess {
 public:
  std::u16string ModulePath() override;
  std::uint32_t StartProcess(const char16_t* applicationName, char16_t* commandLine) override;
};

// The system's text for an error code in the given language (the system's
// default when it has none in that language); empty when it has none at all.
std::u16string SystemErrorText(std::uint32_t error, std::uint16_t language);

}  // namespace launcher
