/*
 * Checks the path from stored settings to the selected device without a real registry or display.
 * An in-memory registry feeds the reading test, and hand-made descriptions appended to a plain
 * Renderer feed the selection tests. The selection cases share one device list and differ in the
 * stored mode and the windowed flag.
 */
#include "samples/game/stored_video_mode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "launcher/testing/memory_settings_registry.h"
#include "launcher/video_settings.h"

namespace samplegame {
namespace {

using launcher::kSettingsKey;

// Reads twice from one registry: first empty, so that all defaults show, then with two good values
// and a malformed one, which shows that a bad depth does not spoil the adapter and resolution
// beside it.
TEST(ReadStoredVideoMode, DefaultsForEachValueAbsentOrMalformed) {
  launcher::MemorySettingsRegistry registry;
  StoredVideoMode mode = ReadStoredVideoMode(registry);
  EXPECT_EQ(mode.adapter, 0u);
  EXPECT_EQ(mode.width, 800u);
  EXPECT_EQ(mode.height, 600u);
  EXPECT_EQ(mode.depth, 32u);

  registry.PutDword(kSettingsKey, launcher::kAdapterValue, 1);
  // Width and height are stored as one code, so this also checks that ResolutionCode and the two
  // decoding functions agree.
  registry.PutDword(kSettingsKey, launcher::kResolutionValue, launcher::ResolutionCode(1024, 768));
  registry.Put(kSettingsKey, launcher::kDepthValue, launcher::kRegBinary, {16, 0});  // two bytes: ignored
  mode = ReadStoredVideoMode(registry);
  EXPECT_EQ(mode.adapter, 1u);
  EXPECT_EQ(mode.width, 1024u);
  EXPECT_EQ(mode.height, 768u);
  EXPECT_EQ(mode.depth, 32u);
}

// Builds a list entry on the heap for Append; the tests keep no pointer to it and never delete it
// themselves.
engine::DeviceDescription* Description(const char* text, engine::u32 adapter, engine::u32 width,
                                       engine::u32 height, engine::i32 bits, engine::i32 fullScreen) {
  auto* d = new engine::DeviceDescription{};
  // Copies at most size - 1 characters; the zeroed last byte from the value initialisation keeps
  // the text terminated.
  std::strncpy(d->text, text, sizeof d->text - 1);
  d->adapter = adapter;
  d->width = width;
  d->height = height;
  d->bitsPerPixel = bits;
  d->fullScreen = fullScreen;
  return d;
}

struct SelectCase {
  const char* label;
  StoredVideoMode mode;
  bool windowed;
  const char* expectedText;
  const char* reportStart;
};
void PrintTo(const SelectCase& c, std::ostream* out) { *out << c.label; }  // its name in test listings

class SelectStartDeviceTest : public testing::TestWithParam<SelectCase> {};

// The full-screen entries differ from the 800x600x32 one on adapter 0 in just one number, depth or
// adapter, so ignoring either in the comparison would pick the wrong text in some case.
TEST_P(SelectStartDeviceTest, PicksTheStoredModeOrTheWindowedDefault) {
  engine::Renderer renderer;
  renderer.descriptions.Append(Description("A0 HAL Windowed", 0, 1920, 1080, 32, 0));
  renderer.descriptions.Append(Description("A0 HAL 800x600x16", 0, 800, 600, 16, 1));
  renderer.descriptions.Append(Description("A0 HAL 800x600x32", 0, 800, 600, 32, 1));
  renderer.descriptions.Append(Description("A1 HAL 800x600x32", 1, 800, 600, 32, 1));
  const SelectCase& c = GetParam();
  std::string report;
  ASSERT_TRUE(SelectStartDevice(renderer, c.mode, c.windowed, report));
  EXPECT_STREQ(renderer.selected.text, c.expectedText);
  // rfind with position 0 can match only at the start, so this checks a prefix and leaves the rest
  // of the report free.
  EXPECT_EQ(report.rfind(c.reportStart, 0), 0u) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectStartDeviceTest,
    testing::Values(
        SelectCase{"stored", {0, 800, 600, 32}, false, "A0 HAL 800x600x32", "full screen"},
        SelectCase{"other depth", {0, 800, 600, 16}, false, "A0 HAL 800x600x16", "full screen"},
        SelectCase{"other adapter", {1, 800, 600, 32}, false, "A1 HAL 800x600x32", "full screen"},
        SelectCase{
            "asked windowed", {0, 800, 600, 32}, true, "A0 HAL Windowed", "windowed, asked to run windowed"},
        SelectCase{"no match",
                   {0, 640, 480, 32},
                   false,
                   "A0 HAL Windowed",
                   "windowed, no full-screen description matches"}),
    [](const testing::TestParamInfo<SelectCase>& info) {
      // Test names may not hold spaces, so "other depth" becomes "other_depth".
      std::string name = info.param.label;
      for (char& ch : name) ch = ch == ' ' ? '_' : ch;
      return name;
    });

// With an empty list both the full-screen search and the windowed default fail, and the report
// must say so.
TEST(SelectStartDevice, FailsWithoutAnyDescription) {
  engine::Renderer renderer;
  std::string report;
  EXPECT_FALSE(SelectStartDevice(renderer, {0, 800, 600, 32}, false, report));
  EXPECT_EQ(report, "no device: not even a windowed one");
}

}  // namespace
}  // namespace samplegame
