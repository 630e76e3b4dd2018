/*
 * Chooses the language set a caption comes from and reads its text out of a string-table block.
 * LoadCaption has CaptionSetLanguage try the candidate languages, then looks the string up again
 * in the one chosen. The choice is made per string, so two captions may come from different sets.
 * An empty text counts as missing.
 */
#include "launcher/captions.h"

namespace launcher {
namespace {

constexpr std::uint16_t kSublangNeutral = 0;

// The low 10 bits are the primary language: 2055 (0x807) gives 7.
std::uint16_t PrimaryLanguage(std::uint16_t lang) { return lang & 0x3FF; }
std::uint16_t MakeLanguage(std::uint16_t primary, std::uint16_t sublanguage) {
  return static_cast<std::uint16_t>(sublanguage << 10 | primary);
}

std::uint16_t ReadUnit(const unsigned char* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

std::u16string LookUp(StringResources& resources, std::uint16_t id, std::uint16_t language) {
  StringBlock block;
  // Blocks hold 16 strings and are numbered from 1: id 131 is in block 9, at index 3.
  if (!resources.FindStringBlock(static_cast<std::uint16_t>(id / 16 + 1), language, &block)) return {};
  return StringOfBlock(block, id);
}

}  // namespace

std::u16string StringOfBlock(const StringBlock& block, std::uint16_t id) {
  std::size_t offset = 0;
  for (unsigned number = 0;; ++number) {
    // The offset is compared first, as the unsigned subtraction would otherwise wrap.
    if (block.data == nullptr || offset > block.size || block.size - offset < 2) return {};
    const std::size_t length = ReadUnit(block.data + offset);
    offset += 2;
    // Counted in units: a length of 0xFFFF with 2 bytes left is 65535 against 1, so nothing is
    // read.
    if (length > (block.size - offset) / 2) return {};
    if (number == id % 16u) {
      std::u16string text(length, u'\0');
      for (std::size_t i = 0; i < length; ++i) text[i] = ReadUnit(block.data + offset + 2 * i);
      return text;
    }
    offset += 2 * length;
  }
}

std::uint16_t CaptionSetLanguage(StringResources& resources, std::uint16_t id, std::uint16_t lang) {
  // Some systems answer a language the program lacks with its neutral block
  // (wine does): a text equal to the neutral one is the neutral set's.
  const std::u16string neutral = LookUp(resources, id, kLanguageNeutral);
  const std::uint16_t candidates[] = {lang, MakeLanguage(PrimaryLanguage(lang), kSublangNeutral)};
  for (const std::uint16_t language : candidates) {
    const std::u16string text = LookUp(resources, id, language);
    if (!text.empty()) return text == neutral ? kLanguageNeutral : language;
  }
  return kLanguageNeutral;
}

std::u16string LoadCaption(StringResources& resources, std::uint16_t id, std::uint16_t lang) {
  return LookUp(resources, id, CaptionSetLanguage(resources, id, lang));
}

std::vector<std::uint16_t> SystemTextLanguages(std::uint16_t captionSet, std::uint16_t systemLanguage) {
  constexpr std::uint16_t kLangPortuguese = 0x16;
  const std::uint16_t setPrimary =
      captionSet == kLanguageNeutral ? kLangPortuguese : PrimaryLanguage(captionSet);
  // For the neutral set, 1046 (0x416) has primary language 0x16 and is returned; 1049 (0x419) is
  // not.
  if (PrimaryLanguage(systemLanguage) != setPrimary) return {};
  return {systemLanguage};
}

}  // namespace launcher
