/*
 * Keeps one registry key open at a time in key_: opening or creating a key closes the previous
 * one, and the value calls work on whichever is open.
 */
#include "launcher/registry_win32.h"

namespace launcher {

// Qualified: a destructor never dispatches virtually, so say which one runs.
Win32SettingsRegistry::~Win32SettingsRegistry() { Win32SettingsRegistry::CloseKey(); }

std::int32_t Win32SettingsRegistry::OpenKey(const char* path, KeyAccess access) {
  // Without this the old handle would be overwritten and leak.
  CloseKey();
  return RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, access == KeyAccess::kRead ? KEY_READ : KEY_WRITE, &key_);
}

std::int32_t Win32SettingsRegistry::CreateKey(const char* path) {
  CloseKey();
  return RegCreateKeyA(HKEY_CURRENT_USER, path, &key_);
}

std::int32_t Win32SettingsRegistry::QueryValue(const char* name, unsigned char* data, std::uint32_t* size) {
  // Goes in as the buffer's capacity and comes back as the value's length, copied out even on
  // failure.
  DWORD length = *size;
  const LONG status = RegQueryValueExA(key_, name, nullptr, nullptr, data, &length);
  *size = length;
  return status;
}

std::int32_t Win32SettingsRegistry::SetDwordValue(const char* name, std::uint32_t value) {
  // REG_DWORD is stored low byte first: 0x12345678 becomes 78 56 34 12.
  const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                         static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
  return RegSetValueExA(key_, name, 0, REG_DWORD, bytes, sizeof bytes);
}

std::int32_t Win32SettingsRegistry::CloseKey() {
  if (key_ == nullptr) return ERROR_INVALID_HANDLE;
  const LONG status = RegCloseKey(key_);
  key_ = nullptr;
  return status;
}

}  // namespace launcher
