// The program's own string tables on Windows: FindResourceExA on the module.
#pragma once

#include "launcher/string_resources.h"

namespace launcher {

class Win32StringResources : public StringResources {
 public:
  std::uint16_t SystemDefaultLanguage() override;
  bool FindStringBlock(std::uint16_t block, std::uint16_t language, StringBlock* found) override;
};

}  // namespace launcher
