#include "launcher/mode_catalogue.h"

#include <gtest/gtest.h>

#include <cstring>

#include "launcher/testing/launcher_test_support.h"

namespace launcher {
namespace {

struct FilterCase {
  u32 width;
  u32 height;
  const char* tag;
  int fullScreen;
  bool accepted;
};

TEST(IsAcceptedDescription, ShapeDeviceKindAndWindowedTable) {
  const FilterCase cases[] = {
      // 4:3 sizes and 1280 x 1024 on a hardware device.
      {640, 480, " [TnL HAL]", 1, true},
      {800, 600, " [TnL HAL]", 1, true},
      {1024, 768, " [TnL HAL]", 1, true},
      {1152, 864, " [TnL HAL]", 1, true},
      {1280, 960, " [TnL HAL]", 1, true},
      {1280, 1024, " [TnL HAL]", 1, true},
      {1600, 1200, " [TnL HAL]", 1, true},
      {800, 600, " [HAL sw vp]", 1, true},
      // Other shapes.
      {1280, 800, " [TnL HAL]", 1, false},
      {1280, 768, " [TnL HAL]", 1, false},
      {1280, 720, " [TnL HAL]", 1, false},
      {720, 576, " [TnL HAL]", 1, false},
      {720, 480, " [TnL HAL]", 1, false},
      {848, 480, " [TnL HAL]", 1, false},
      {1600, 1024, " [TnL HAL]", 1, false},
      // Just inside and just outside the tolerance.
      {1152, 870, " [TnL HAL]", 1, true},   // 1.3241
      {1360, 1024, " [TnL HAL]", 1, true},  // 1.3281
      {1280, 970, " [TnL HAL]", 1, false},  // 1.3196
      {1280, 950, " [TnL HAL]", 1, false},  // 1.3474
      // 806/600 lies 0.0100000000000000009 above 4/3: inside only because the
      // constants are the single-precision ones; 794/600 is outside either way.
      {806, 600, " [TnL HAL]", 1, true},
      {794, 600, " [TnL HAL]", 1, false},
      // The reference device and windowed use, whatever the size.
      {800, 600, " [REF]", 1, false},
      {1280, 1024, " [REF]", 1, false},
      {800, 600, " [TnL HAL]", 0, false},
      {1280, 1024, " [HAL sw vp]", 0, false},
      // "HAL]" is case-sensitive.
      {800, 600, " [tnl hal]", 1, false},
  };
  for (const FilterCase& c : cases) {
    const engine::DeviceDescription d = Description(0, c.width, c.height, 32, c.tag, c.fullScreen);
    EXPECT_EQ(IsAcceptedDescription(d), c.accepted) << d.text << " fullScreen " << c.fullScreen;
  }
}

TEST(IsAcceptedDescription, TextFilledToTheEndIsReadWithinItsBounds) {
  engine::DeviceDescription d = Description(0, 800, 600, 32, " [TnL HAL]", 1);
  std::memset(d.text, 'x', sizeof d.text);  // no terminating NUL
  EXPECT_FALSE(IsAcceptedDescription(d));
  std::memcpy(d.text + sizeof d.text - 4, "HAL]", 4);
  EXPECT_TRUE(IsAcceptedDescription(d));
}

TEST(AdapterName, IdentifierOrPlaceholder) {
  NamedAdapters adapters({"Card A", "", std::string(600, 'n')});
  EXPECT_EQ(AdapterName(&adapters, 0), "Card A");
  EXPECT_EQ(AdapterName(&adapters, 1), "Direct3D adapter 1");                               // empty name
  EXPECT_EQ(AdapterName(&adapters, 2), std::string(engine::kAdapterDescriptionSize, 'n'));  // unterminated
  EXPECT_EQ(AdapterName(&adapters, 7), "Direct3D adapter 7");                               // the call fails
  EXPECT_EQ(AdapterName(nullptr, 0), "Direct3D adapter 0");
}

}  // namespace
}  // namespace launcher
