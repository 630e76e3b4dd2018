// String tables held in memory: blocks built from texts, looked up by block
// number and exact language only (no fallback of its own).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "launcher/string_resources.h"

namespace launcher {

class MemoryStringResources : public StringResources {
 public:
  explicit MemoryStringResources(std::uint16_t systemLanguage = 0) : systemLanguage_(systemLanguage) {}

  std::uint16_t SystemDefaultLanguage() override { return systemLanguage_; }
  bool FindStringBlock(std::uint16_t block, std::uint16_t language, StringBlock* found) override {
    const auto entry = blocks_.find({block, language});
    if (entry == blocks_.end()) return false;
    found->data = entry->second.data();
    found->size = entry->second.size();
    return true;
  }

  // Sets string id in language, building its block with empty strings around it.
  void Put(std::uint16_t language, std::uint16_t id, const std::u16string& text) {
    std::vector<std::u16string>& strings = texts_[{static_cast<std::uint16_t>(id / 16 + 1), language}];
    strings.resize(16);
    strings[id % 16] = text;
    PutRawBlock(static_cast<std::uint16_t>(id / 16 + 1), language, Encode(strings));
  }
  void PutRawBlock(std::uint16_t block, std::uint16_t language, std::vector<unsigned char> bytes) {
    blocks_[{block, language}] = std::move(bytes);
  }

  // Sixteen counted UTF-16 strings, little-endian.
  static std::vector<unsigned char> Encode(const std::vector<std::u16string>& strings) {
    std::vector<unsigned char> bytes;
    auto unit = [&bytes](std::uint16_t value) {
      bytes.push_back(static_cast<unsigned char>(value));
      bytes.push_back(static_cast<unsigned char>(value >> 8));
    };
    for (const std::u16string& text : strings) {
      unit(static_cast<std::uint16_t>(text.size()));
      for (char16_t c : text) unit(c);
    }
    return bytes;
  }

 private:
  std::uint16_t systemLanguage_;
  std::map<std::pair<std::uint16_t, std::uint16_t>, std::vector<std::u16string>> texts_;
  std::map<std::pair<std::uint16_t, std::uint16_t>, std::vector<unsigned char>> blocks_;
};

}  // namespace launcher
