/*
 * Stands in for the registry with a map from key paths to named values, plus sets of refusals that
 * tests fill in. A successful open or create remembers one path, and queries and writes act on
 * that path until the close. The interface methods log their call before checking anything, so
 * refused calls show up too, while the helpers at the end reach the map directly, without an open
 * key or a log entry.
 */
#include "launcher/testing/memory_settings_registry.h"

#include <cstring>

namespace launcher {

std::int32_t MemorySettingsRegistry::OpenKey(const char* path, KeyAccess access) {
  const bool write = access == KeyAccess::kWrite;
  calls.push_back(std::string(write ? "open write " : "open read ") + path);
  // A missing key is reported ahead of a refusal. Either failure leaves a key opened earlier as it
  // was.
  if (!HasKey(path)) return kErrorFileNotFound;
  if (write && refusedWriteOpens.count(path) != 0) return kErrorAccessDenied;
  openKey_ = path;
  keyOpen_ = true;
  return 0;
}

std::int32_t MemorySettingsRegistry::CreateKey(const char* path) {
  calls.push_back(std::string("create ") + path);
  if (refuseCreate) return kErrorAccessDenied;
  // Indexing adds an empty key if there is none and keeps the values of an existing one.
  keys_[path];
  openKey_ = path;
  keyOpen_ = true;
  return 0;
}

std::int32_t MemorySettingsRegistry::QueryValue(const char* name, unsigned char* data, std::uint32_t* size) {
  calls.push_back(std::string("query ") + name);
  if (!keyOpen_) return 6;  // invalid handle
  const auto& values = keys_[openKey_];
  const auto found = values.find(name);
  if (found == values.end()) return kErrorFileNotFound;
  const std::vector<unsigned char>& bytes = found->second.bytes;
  // Saved first because the size is overwritten next with the stored length, even when the value
  // turns out too long.
  const std::uint32_t capacity = *size;
  *size = static_cast<std::uint32_t>(bytes.size());
  if (bytes.size() > capacity) {
    // What the buffer holds afterwards is unspecified: fill it with junk.
    std::memset(data, 0xCD, capacity);
    return kErrorMoreData;
  }
  // An empty value may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  return 0;
}

std::int32_t MemorySettingsRegistry::SetDwordValue(const char* name, std::uint32_t value) {
  calls.push_back(std::string("set ") + name);
  if (!keyOpen_) return 6;
  if (refusedWrites.count(name) != 0) return kErrorAccessDenied;
  // Creates the value or replaces an old one, including its type and length.
  Value& stored = keys_[openKey_][name];
  stored.type = kRegDword;
  stored.bytes = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                  static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  return 0;
}

std::int32_t MemorySettingsRegistry::CloseKey() {
  calls.push_back("close");
  if (!keyOpen_) return 6;
  keyOpen_ = false;
  return 0;
}

void MemorySettingsRegistry::Put(const std::string& path, const std::string& name, std::uint32_t type,
                                 std::vector<unsigned char> bytes) {
  keys_[path][name] = Value{type, std::move(bytes)};
}

void MemorySettingsRegistry::PutDword(const std::string& path, const std::string& name, std::uint32_t value) {
  Put(path, name, kRegDword,
      {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
       static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)});
}

// Stricter than QueryValue: the value must be a REG_DWORD of exactly 4 bytes, and on failure the
// caller's number is left alone.
bool MemorySettingsRegistry::ReadDword(const std::string& path, const std::string& name,
                                       std::uint32_t* value) const {
  const auto key = keys_.find(path);
  if (key == keys_.end()) return false;
  const auto found = key->second.find(name);
  if (found == key->second.end() || found->second.type != kRegDword || found->second.bytes.size() != 4) {
    return false;
  }
  // Little-endian: 00 03 00 04 gives 0x04000300. The top byte is widened to unsigned first, since
  // 0x80 or more would shift into an int's sign bit.
  const auto& b = found->second.bytes;
  *value = b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  return true;
}

}  // namespace launcher
