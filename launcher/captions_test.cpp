#include "launcher/captions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/testing/memory_string_resources.h"

namespace launcher {
namespace {

// The caption sets: language, then strings 131 to 135.
struct CaptionSet {
  std::uint16_t language;
  std::vector<std::u16string> texts;
};

const std::vector<CaptionSet>& CaptionSets() {
  static const std::vector<CaptionSet> sets = {
      {0, {u"Placa de Vídeo", u"Resolução", u"Profundidade", u"Jogar", u"Cancelar"}},
      {1031, {u"Videocard", u"Auflösung", u"Tiefe", u"Spielen", u"Abbrechen"}},
      {1036, {u"Carte vidéo", u"Résolution", u"Profondeur", u"Jouer", u"Annuler"}},
      {1040, {u"Scheda video", u"Risoluzione", u"Profondità", u"Gioca", u"Annulla"}},
      {3082, {u"Tarjeta gráfica", u"Resolución", u"Profundidad", u"Jugar", u"Cancelar"}},
  };
  return sets;
}

MemoryStringResources ResourcesWithEverySet() {
  MemoryStringResources resources;
  for (const CaptionSet& set : CaptionSets()) {
    for (std::size_t i = 0; i < set.texts.size(); ++i) {
      resources.Put(set.language, static_cast<std::uint16_t>(131 + i), set.texts[i]);
    }
  }
  return resources;
}

TEST(LoadCaption, LanguageChoiceTable) {
  struct Case {
    std::uint16_t systemLanguage;
    std::uint16_t expectedSet;
  } cases[] = {
      {1031, 1031}, {1036, 1036}, {1040, 1040}, {3082, 3082}, {1033, 0},  // English
      {2055, 0},  // Swiss German: no German neutral set, so the neutral one
      {2060, 0},  // Belgian French
      {1034, 0},  // traditional-sort Spanish
      {1046, 0},  // Brazilian Portuguese
      {2070, 0},  // Portuguese
  };
  MemoryStringResources resources = ResourcesWithEverySet();
  for (const Case& c : cases) {
    std::vector<std::u16string> shown;
    shown.reserve(std::size(kCaptionBindings));
    for (const CaptionBinding& binding : kCaptionBindings) {
      shown.push_back(LoadCaption(resources, binding.stringId, c.systemLanguage));
    }
    const CaptionSet* expected = nullptr;
    for (const CaptionSet& set : CaptionSets()) {
      if (set.language == c.expectedSet) expected = &set;
    }
    EXPECT_EQ(shown, expected->texts) << "language " << c.systemLanguage;
  }
}

TEST(LoadCaption, PrimaryLanguageNeutralSetComesBeforeTheNeutralSet) {
  MemoryStringResources resources = ResourcesWithEverySet();
  resources.Put(0x0007, 131, u"Grafikkarte");  // German, SUBLANG_NEUTRAL
  EXPECT_EQ(LoadCaption(resources, 131, 2055), u"Grafikkarte");
  EXPECT_EQ(LoadCaption(resources, 131, 1031), u"Videocard");  // the exact language first
  // A string missing from the chosen set comes from the next one.
  EXPECT_EQ(LoadCaption(resources, 132, 2055), u"Resolução");
}

// The system's reason for a failed start is asked for in the language of the
// set the headline came from, never in the system's own (Russian under ru_RU).
TEST(CaptionSetLanguage, TheSystemsTextsFollowTheSetOfTheHeadline) {
  MemoryStringResources resources = ResourcesWithEverySet();
  struct Case {
    std::uint16_t systemLanguage;
    std::uint16_t set;
    std::vector<std::uint16_t> systemTextLanguages;
  };
  // 2055 (Swiss German) takes the neutral, Portuguese, set: no German reason under a Portuguese headline.
  for (const Case& c : {Case{1031, 1031, {1031}}, Case{3082, 3082, {3082}}, Case{1049, 0, {}},
                        Case{2055, 0, {}}, Case{1033, 0, {}}, Case{1046, 0, {1046}}, Case{2070, 0, {2070}}}) {
    const std::uint16_t set = CaptionSetLanguage(resources, 131, c.systemLanguage);
    EXPECT_EQ(set, c.set) << c.systemLanguage;
    EXPECT_EQ(SystemTextLanguages(set, c.systemLanguage), c.systemTextLanguages) << c.systemLanguage;
  }
  // A system that answers Russian with the neutral block: still the neutral set.
  resources.Put(1049, 131, u"Placa de Vídeo");
  EXPECT_EQ(CaptionSetLanguage(resources, 131, 1049), kLanguageNeutral);
}

TEST(LoadCaption, EmptyOrMissingEverywhereGivesNothing) {
  MemoryStringResources resources;
  resources.Put(0, 131, u"");
  EXPECT_EQ(LoadCaption(resources, 131, 1031), u"");
  EXPECT_EQ(LoadCaption(resources, 140, 0), u"");
}

TEST(StringOfBlock, DamagedBlocksAreReadWithinBounds) {
  const std::vector<unsigned char> whole = MemoryStringResources::Encode(
      {u"", u"", u"", u"abc", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"z"});
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    std::uint16_t id;
    std::u16string expected;
  } cases[] = {
      {"whole block", whole, 131, u"abc"},
      {"last string", whole, 143, u"z"},
      {"cut inside the wanted string", {whole.begin(), whole.begin() + 12}, 131, u""},
      {"cut inside a length", {whole.begin(), whole.begin() + 7}, 131, u""},
      {"empty block", {}, 131, u""},
      {"length past the end", {0xFF, 0xFF, 'a', 0}, 128, u""},
  };
  for (const Case& c : cases) {
    StringBlock block{c.bytes.data(), c.bytes.size()};
    EXPECT_EQ(StringOfBlock(block, c.id), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace launcher
