// The settings store's registry on Windows: HKEY_CURRENT_USER through the ANSI calls.
#pragma once

#include <windows.h>

#include "launcher/settings_registry.h"

namespace launcher {

class Win32SettingsRegistry : public SettingsRegistry {
 public:
  ~Win32SettingsRegistry() override;
  std::int32_t OpenKey(const char* path, KeyAccess access) override;
  std::int32_t CreateKey(const char* path) override;
  std::int32_t QueryValue(const char* name, unsigned char* data, std::uint32_t* size) override;
  std::int32_t SetDwordValue(const char* name, std::uint32_t value) override;
  std::int32_t CloseKey() override;

 private:
  HKEY key_ = nullptr;
};

}  // namespace launcher
