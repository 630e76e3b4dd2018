// The per-user registry as the settings store uses it: one key open at a time,
// values read into a caller's buffer, 32-bit numbers written as REG_DWORD.
// Statuses are Win32 error codes, 0 for success.
#pragma once

#include <cstdint>

namespace launcher {

enum class KeyAccess { kRead, kWrite };

class SettingsRegistry {
 public:
  virtual ~SettingsRegistry() = default;
  // Opens the key (a path under the current user's root) for reading or
  // writing; never creates it. The key stays open until CloseKey.
  virtual std::int32_t OpenKey(const char* path, KeyAccess access) = 0;
  // Opens the key for writing, creating it and any missing parent keys.
  virtual std::int32_t CreateKey(const char* path) = 0;
  // Reads the named value of the open key into data, whatever its type.
  // *size holds the capacity on entry and the value's length on success; a
  // value longer than the capacity fails (234, more data) and leaves data's
  // contents unspecified.
  virtual std::int32_t QueryValue(const char* name, unsigned char* data, std::uint32_t* size) = 0;
  // Writes the named value of the open key as a REG_DWORD of 4 bytes.
  virtual std::int32_t SetDwordValue(const char* name, std::uint32_t value) = 0;
  // Closes the open key.
  virtual std::int32_t CloseKey() = 0;
};

}  // namespace launcher
