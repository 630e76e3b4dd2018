/*
 * Runs VideoSettings against an in-memory registry, covering its defaults, reading, saving and the
 * round trip between them. Each case prepares the registry's values or refusals, lets the settings
 * read or save, then checks the three fields, the stored values or the log of registry calls. That
 * log pins down the order of operations as well as the result, so a change in the sequence of
 * opens and queries made by a read fails here even if the values come out right.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/testing/memory_combo_list.h"
#include "launcher/testing/memory_settings_registry.h"
#include "launcher/video_settings.h"

namespace launcher {
namespace {

using Bytes = std::vector<unsigned char>;

// The lists are declared before the settings built on them, so they are constructed first and
// destroyed last.
struct Store {
  // Returns the fields after the read as adapter, resolution and depth, the order used by every
  // expected list below.
  std::vector<u32> Read(MemorySettingsRegistry& registry) {
    settings.ReadSettings(registry);
    return {settings.m_adapter, settings.m_resolution, settings.m_depth};
  }
  MemoryComboList adapterList, resolutionList, depthList{true};
  VideoSettings settings{adapterList, resolutionList, depthList};
};

TEST(SettingsStore, DefaultsAre0And800x600And32) {
  Store store;
  EXPECT_EQ(store.settings.m_adapter, 0u);
  // Width sits in the high 16 bits and height in the low: 0x0320 is 800 and 0x0258 is 600.
  EXPECT_EQ(store.settings.m_resolution, 0x03200258u);
  EXPECT_EQ(store.settings.m_depth, 32u);
}

// Length alone decides whether a value is taken: four bytes of another type count, while two, five
// or eight bytes leave that field's default. The planted bytes are little-endian, so 00 03 00 04
// reads as 0x04000300, or 1024 x 768.
TEST(SettingsStore, ReadTakesOnlyWholeFourByteValues) {
  struct PlantedValue {
    const char* name;
    std::uint32_t type;
    Bytes bytes;
  };
  struct Case {
    const char* name;
    std::vector<PlantedValue> planted;
    std::vector<u32> expected;
  } cases[] = {
      {"no values", {}, {0, 0x03200258, 32}},
      {"all three",
       {{"VideoAdapter", kRegDword, {1, 0, 0, 0}},
        {"VideoResolution", kRegDword, {0x00, 0x03, 0x00, 0x04}},
        {"VideoDepth", kRegDword, {16, 0, 0, 0}}},
       {1, 0x04000300, 16}},
      {"another type, 4 bytes", {{"VideoAdapter", kRegBinary, {2, 0, 0, 0}}}, {2, 0x03200258, 32}},
      {"too long", {{"VideoAdapter", kRegBinary, {3, 0, 0, 0, 9}}}, {0, 0x03200258, 32}},
      {"too short", {{"VideoDepth", kRegBinary, {16, 0}}}, {0, 0x03200258, 32}},
      {"empty", {{"VideoDepth", kRegString, {}}}, {0, 0x03200258, 32}},
      {"one damaged, others read",
       {{"VideoAdapter", kRegDword, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"VideoResolution", kRegDword, {0x00, 0x03, 0x00, 0x04}},
        {"VideoDepth", kRegDword, {16, 0, 0, 0}}},
       {0, 0x04000300, 16}},
      {"no range test",
       {{"VideoAdapter", kRegDword, {0xFF, 0xFF, 0xFF, 0xFF}}},
       {0xFFFFFFFF, 0x03200258, 32}},
      {"other names ignored", {{"videoadapter ", kRegDword, {7, 0, 0, 0}}}, {0, 0x03200258, 32}},
  };
  for (const Case& c : cases) {
    MemorySettingsRegistry registry;
    // Makes the key exist even in the case that plants nothing, so the open succeeds and one call
    // log fits all the cases.
    registry.Put(kSettingsKey, "placeholder", kRegDword, {0, 0, 0, 0});
    for (const PlantedValue& value : c.planted)
      registry.Put(kSettingsKey, value.name, value.type, value.bytes);
    Store store;
    EXPECT_EQ(store.Read(registry), c.expected) << c.name;
    // All three queries and the close are expected in every case: a missing or damaged value must
    // not end the read early.
    EXPECT_EQ(registry.calls, (std::vector<std::string>{"open read Software\\QUINTAVOX\\Duskrun2\\Release",
                                                        "query VideoAdapter", "query VideoResolution",
                                                        "query VideoDepth", "close"}))
        << c.name;
  }
}

TEST(SettingsStore, ReadWithoutTheKeyKeepsDefaultsAndCreatesNothing) {
  MemorySettingsRegistry registry;
  Store store;
  EXPECT_EQ(store.Read(registry), (std::vector<u32>{0, 0x03200258, 32}));
  EXPECT_FALSE(registry.HasKey(kSettingsKey));
  // After a failed open there is nothing to query and nothing to close.
  EXPECT_EQ(registry.calls, (std::vector<std::string>{"open read Software\\QUINTAVOX\\Duskrun2\\Release"}));
}

TEST(SettingsStore, SaveWritesThreeDwordsCreatingTheKeyWhenNeeded) {
  struct Case {
    const char* name;
    bool keyExists;
    bool refuseWriteOpen;
    bool refuseCreate;
    std::int32_t status;
    bool written;
  } cases[] = {
      {"key exists", true, false, false, 0, true},
      {"first run, no key", false, false, false, 0, true},
      {"key not writable, create opens it", true, true, false, 0, true},
      {"neither open nor create", false, false, true, kErrorAccessDenied, false},
  };
  for (const Case& c : cases) {
    MemorySettingsRegistry registry;
    // Creates the key with an old adapter value, which the save has to replace with 1.
    if (c.keyExists) registry.PutDword(kSettingsKey, "VideoAdapter", 9);
    // Refuses only the open for writing; creating the same key still works, so the save has to
    // fall back to that.
    if (c.refuseWriteOpen) registry.refusedWriteOpens.insert(kSettingsKey);
    registry.refuseCreate = c.refuseCreate;
    Store store;
    store.settings.m_adapter = 1;
    store.settings.m_resolution = ResolutionCode(1024, 768);
    store.settings.m_depth = 16;
    EXPECT_EQ(store.settings.SaveSettings(registry), c.status) << c.name;
    u32 adapter = 0, resolution = 0, depth = 0;
    // True only when all three values are there as REG_DWORDs, so the refused case expects false.
    EXPECT_EQ(registry.ReadDword(kSettingsKey, "VideoAdapter", &adapter) &&
                  registry.ReadDword(kSettingsKey, "VideoResolution", &resolution) &&
                  registry.ReadDword(kSettingsKey, "VideoDepth", &depth),
              c.written)
        << c.name;
    if (c.written) {
      EXPECT_EQ((std::vector<u32>{adapter, resolution, depth}), (std::vector<u32>{1, 0x04000300, 16}))
          << c.name;
    }
  }
}

// The key doesn't exist beforehand, so the save also has to create it. Only the resolution is
// refused, and the depth, written after it, must still arrive.
TEST(SettingsStore, AFailedValueWriteDoesNotStopTheOthers) {
  MemorySettingsRegistry registry;
  registry.refusedWrites.insert("VideoResolution");
  Store store;
  EXPECT_EQ(store.settings.SaveSettings(registry), 0);  // the close's status
  u32 value = 0;
  EXPECT_TRUE(registry.ReadDword(kSettingsKey, "VideoAdapter", &value));
  EXPECT_FALSE(registry.ReadDword(kSettingsKey, "VideoResolution", &value));
  EXPECT_TRUE(registry.ReadDword(kSettingsKey, "VideoDepth", &value));
  EXPECT_EQ(value, 32u);
}

TEST(SettingsStore, SavedValuesReadBackUnchanged) {
  MemorySettingsRegistry registry;
  Store first;
  first.settings.m_adapter = 3;
  first.settings.m_resolution = ResolutionCode(1280, 1024);
  first.settings.m_depth = 16;
  first.settings.SaveSettings(registry);
  // A fresh store starts from the defaults, so the saved numbers can only have come from the
  // registry. 1280 x 1024 is 0x05000400.
  Store second;
  EXPECT_EQ(second.Read(registry), (std::vector<u32>{3, 0x05000400, 16}));
}

}  // namespace
}  // namespace launcher
