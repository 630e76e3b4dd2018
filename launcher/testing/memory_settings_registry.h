// The per-user registry held in memory: keys by path, values with a type and
// raw bytes. Tests plant damaged values, make calls fail, and read the call log.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "launcher/settings_registry.h"

namespace launcher {

inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegString = 1;
inline constexpr std::int32_t kErrorFileNotFound = 2;
inline constexpr std::int32_t kErrorAccessDenied = 5;
inline constexpr std::int32_t kErrorMoreData = 234;

class MemorySettingsRegistry : public SettingsRegistry {
 public:
  struct Value {
    std::uint32_t type = kRegDword;
    std::vector<unsigned char> bytes;
  };

  std::int32_t OpenKey(const char* path, KeyAccess access) override;
  std::int32_t CreateKey(const char* path) override;
  std::int32_t QueryValue(const char* name, unsigned char* data, std::uint32_t* size) override;
  std::int32_t SetDwordValue(const char* name, std::uint32_t value) override;
  std::int32_t CloseKey() override;

  // Plants a value under a key, creating the key.
  void Put(const std::string& path, const std::string& name, std::uint32_t type,
           std::vector<unsigned char> bytes);
  void PutDword(const std::string& path, const std::string& name, std::uint32_t value);
  bool HasKey(const std::string& path) const { return keys_.count(path) != 0; }
  // The value's 4 bytes as a number when it is a 4-byte REG_DWORD.
  bool ReadDword(const std::string& path, const std::string& name, std::uint32_t* value) const;

  std::set<std::string> refusedWriteOpens;  // paths whose OpenKey for writing fails
  bool refuseCreate = false;                // CreateKey fails with access denied
  std::set<std::string> refusedWrites;      // value names whose SetDwordValue fails
  std::vector<std::string> calls;  // "open read PATH", "create PATH", "query NAME", "set NAME", "close"

 private:
  std::map<std::string, std::map<std::string, Value>> keys_;
  std::string openKey_;
  bool keyOpen_ = false;
};

}  // namespace launcher
