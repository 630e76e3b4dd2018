// Process start on Windows: CreateProcessW with the launcher's own environment
// and current directory.
#pragma once

#include <string>
#include <vector>

#include "launcher/game_process.h"

namespace launcher {

class Win32GameProcess : public GameProcess {
 public:
  std::u16string ModulePath() override;
  std::uint32_t StartProcess(const char16_t* applicationName, char16_t* commandLine) override;
};

// The system's text for an error code in the first of languages it has one in;
// empty when it has none in any of them (never a text in another language).
std::u16string SystemErrorText(std::uint32_t error, const std::vector<std::uint16_t>& languages);

}  // namespace launcher
