/*
 * Runs device enumeration against machine profiles, which are short texts describing adapters,
 * modes and device capabilities, so no graphics hardware is involved. LibraryFromProfile turns a
 * profile into a Direct3D library, a D3D8Renderer is built on it, and the resulting list is
 * compared as summary strings or field by field. The table in kCases covers filtering and order,
 * while the separate tests look at exact field values, repeated enumeration and long names. The
 * last test calls ChooseDepthStencilFormat directly, without a renderer.
 */
#include "renderer/d3d8/device_enumeration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "renderer/testing/renderer_test_support.h"

namespace engine {
namespace {

struct EnumerationCase {
  const char* name;
  // Text handed to LibraryFromProfile; an empty one describes a machine without adapters.
  const char* profile;
  EnumerationLimits limits;
  // Summaries in list order, each the description text followed by its depth-stencil format. Order
  // counts, so these cases check the sorting too.
  std::vector<std::string> expected;
};

constexpr EnumerationLimits kLauncherFirstPass{640, 480, 16, 0, 1};
constexpr EnumerationLimits kLauncherSecondPass{640, 480, 16, 0, 0};

// In the minimum-size case, 320x200, 640x400 and 800x400 miss 640x480 in at least one dimension,
// and the 800x400 desktop fails on height, so a single entry remains. In the case about check
// results, X8R8G8B8 runs only full screen, which removes the windowed desktop, and R5G6B5 runs
// only windowed, which removes its full-screen mode. The two modes left are sorted by width, so
// 640x480 comes before 800x600 although the profile lists it last.
const EnumerationCase kCases[] = {
    {"refresh rates collapse; the desktop adds a windowed description",
     kCardWithHardwareAndReference,
     kLauncherFirstPass,
     {"Card [TnL HAL] - Windowed / D16", "Card [TnL HAL] - 640x480x32 / D16",
      "Card [TnL HAL] - 1024x768x32 / D16", "Card [REF] - Windowed / D24S8",
      "Card [REF] - 640x480x32 / D24S8", "Card [REF] - 1024x768x32 / D24S8"}},

    {"the minimum size removes small modes and a small desktop",
     R"(
      adapter Card
      desktop R5G6B5 800x400
      mode R5G6B5 60 320x200 640x400 640x480 800x400
      device HAL
        caps2 0x80000
        display R5G6B5 both
        depthstencil D16
    )",
     kLauncherFirstPass,
     {"Card [HAL sw vp] - 640x480x16 / D16"}},

    {"a device without windowed rendering has no windowed description",
     R"(
      adapter Card
      desktop X8R8G8B8 800x600
      mode X8R8G8B8 60 800x600
      device HAL
        caps2 0x20000000
        devcaps 0x10000
        display X8R8G8B8 both
        depthstencil D16
    )",
     kLauncherSecondPass,
     {"Card [TnL HAL] - 800x600x32 / D16"}},

    {"check results per display format and windowed flag",
     R"(
      adapter Card
      desktop X8R8G8B8 800x600
      mode X8R8G8B8 60 800x600
      mode R5G6B5 60 800x600
      mode X1R5G5B5 60 640x480
      device HAL
        caps2 0x80000
        display X8R8G8B8 fullscreen
        display R5G6B5 windowed
        display X1R5G5B5 both
        depthstencil D16
    )",
     kLauncherFirstPass,
     {"Card [HAL sw vp] - 640x480x15 / D16", "Card [HAL sw vp] - 800x600x32 / D16"}},

    {"vertex shader rule on: no shader 1.0 means software vertex processing",
     R"(
      adapter Card
      desktop X8R8G8B8 800x600
      device HAL
        caps2 0x80000
        devcaps 0x10000
        vertexshader 0
        display X8R8G8B8 both
        depthstencil D16
      device REF
        caps2 0x80000
        devcaps 0x10000
        vertexshader 0xFFFE0100
        display X8R8G8B8 both
        depthstencil D16
    )",
     kLauncherFirstPass,
     {"Card [HAL sw vp] - Windowed / D16", "Card [REF] - Windowed / D16"}},

    {"vertex shader rule off: hardware transform and lighting suffices",
     R"(
      adapter Card
      desktop X8R8G8B8 800x600
      device HAL
        caps2 0x80000
        devcaps 0x10000
        vertexshader 0
        display X8R8G8B8 both
        depthstencil D16
    )",
     kLauncherSecondPass,
     {"Card [TnL HAL] - Windowed / D16"}},

    {"24-bit colour and unknown formats give 0 bits",
     R"(
      adapter Card
      desktop X8R8G8B8 640x480
      mode R8G8B8 60 640x480
      mode A1R5G5B5 60 800x600
      device HAL
        caps2 0x80000
        display R8G8B8 fullscreen
        display A1R5G5B5 fullscreen
        depthstencil D16
    )",
     kLauncherFirstPass,
     {"Card [HAL sw vp] - 640x480x0 / D16", "Card [HAL sw vp] - 800x600x0 / D16"}},

    {"two adapters: adapter by adapter, hardware before reference",
     R"(
      adapter Second
      desktop X8R8G8B8 1024x768
      mode X8R8G8B8 60 1024x768 640x480
      device REF
        caps2 0x80000
        display X8R8G8B8 both
        depthstencil D16
      device HAL
        caps2 0x80000
        devcaps 0x10000
        vertexshader 0xFFFE0101
        display X8R8G8B8 both
        depthstencil D16
      adapter Third
      desktop R5G6B5 800x600
      mode R5G6B5 60 800x600
      device HAL
        caps2 0x80000
        display R5G6B5 both
        depthstencil D16
      device REF
        caps2 0x80000
        display R5G6B5 fullscreen
        depthstencil D16
    )",
     kLauncherFirstPass,
     {"Second [TnL HAL] - Windowed / D16", "Second [TnL HAL] - 640x480x32 / D16",
      "Second [TnL HAL] - 1024x768x32 / D16", "Second [REF] - Windowed / D16",
      "Second [REF] - 640x480x32 / D16", "Second [REF] - 1024x768x32 / D16",
      "Third [HAL sw vp] - Windowed / D16", "Third [HAL sw vp] - 800x600x16 / D16",
      "Third [REF] - 800x600x16 / D16"}},

    {"a missing device type, or one without depth-stencil formats, gives nothing",
     R"(
      adapter Card
      desktop X8R8G8B8 800x600
      mode X8R8G8B8 60 800x600
      device REF
        caps2 0x80000
        display X8R8G8B8 both
    )",
     kLauncherFirstPass,
     {}},

    {"no adapters", "", kLauncherFirstPass, {}},
};

// Covers the whole path from profile to sorted list. In the two-adapter case the profile names REF
// before HAL for the first adapter, yet hardware is expected first, so the order cannot come from
// the profile.
TEST(EnumerateDevices, DescribesEveryUsableConfigurationInSortedOrder) {
  for (const EnumerationCase& c : kCases) {
    auto library = LibraryFromProfile(c.profile);
    // The renderer holds on to an object from the library, so the library is declared first and is
    // destroyed after it.
    D3D8Renderer renderer(*library);
    // The result is 1 even in the cases that expect an empty list; it does not tell whether a
    // device was found.
    EXPECT_EQ(renderer.EnumerateDevices(c.limits.minWidth, c.limits.minHeight, c.limits.minDepthBits,
                                        c.limits.minStencilBits, c.limits.options),
              1)
        << c.name;
    EXPECT_EQ(Summaries(renderer.descriptions), c.expected) << c.name;
    EXPECT_EQ(renderer.enumOptions, c.limits.options) << c.name;
  }
}

// The desktop and the single mode differ in size and format, so a value taken from the wrong one
// shows up. The profile allows X8R8G8B8 only full screen and R5G6B5 only windowed, which leaves
// one description of each kind.
TEST(EnumerateDevices, FillsTheNumbersDeviceCreationNeeds) {
  auto library = LibraryFromProfile(R"(
    adapter Card
    desktop R5G6B5 1280x1024
    mode X8R8G8B8 60 800x600
    device HAL
      caps2 0x80000
      devcaps 0x10000
      vertexshader 0xFFFE0101
      display X8R8G8B8 fullscreen
      display R5G6B5 windowed
      depthstencil D24S8
  )");
  D3D8Renderer renderer(*library);
  ASSERT_EQ(renderer.EnumerateDevices(640, 480, 16, 0, 1), 1);
  // Stops the test on a wrong count, because the records at 0 and 1 are dereferenced below.
  ASSERT_EQ(renderer.descriptions.count, 2u);
  const DeviceDescription& windowed = *renderer.descriptions.At(0);
  EXPECT_STREQ(windowed.text, "Card [TnL HAL] - Windowed");
  EXPECT_EQ(windowed.width, 1280u);
  EXPECT_EQ(windowed.height, 1024u);
  // Follows from the desktop's R5G6B5; the full-screen mode's X8R8G8B8 would give 32.
  EXPECT_EQ(windowed.bitsPerPixel, 16);
  EXPECT_EQ(windowed.fullScreen, 0);
  EXPECT_EQ(windowed.displayFormat, d3d::kFormatR5G6B5);
  const DeviceDescription& fullScreen = *renderer.descriptions.At(1);
  EXPECT_EQ(fullScreen.fullScreen, 1);
  EXPECT_EQ(fullScreen.adapter, 0u);
  EXPECT_EQ(fullScreen.deviceType, d3d::kDeviceHardware);
  // The options ask for the shader rule, and the profile meets it with devcaps 0x10000 and shader
  // version 0xFFFE0101.
  EXPECT_EQ(fullScreen.behaviourFlags, d3d::kHardwareVertexProcessing);
  EXPECT_EQ(fullScreen.displayFormat, d3d::kFormatX8R8G8B8);
  // The limits ask for 16 depth bits and no stencil, but they are minimums, so the only format on
  // offer is accepted.
  EXPECT_EQ(fullScreen.depthStencilFormat, d3d::kFormatD24S8);
}

// Enumerating again must neither double the list nor disturb the selected device, although the
// list it was selected from is emptied on the way.
TEST(EnumerateDevices, RebuildsTheListAndLeavesTheSelectionAlone) {
  auto library = LibraryFromProfile(kCardWithHardwareAndReference);
  D3D8Renderer renderer(*library);
  renderer.EnumerateDevices(640, 480, 16, 0, 1);
  // Kept as separate strings, since the second enumeration replaces the records they were made
  // from.
  const std::vector<std::string> first = Summaries(renderer.descriptions);
  ASSERT_EQ(renderer.SelectDevice("Card [REF] - 640x480x32"), 1);
  renderer.EnumerateDevices(640, 480, 16, 0, 1);
  EXPECT_EQ(Summaries(renderer.descriptions), first);
  EXPECT_STREQ(renderer.selected.text, "Card [REF] - 640x480x32");
}

// The 600-character name is longer than both the 512-byte identifier field and the description
// text, so it is cut on the way while the parts behind it must survive.
TEST(EnumerateDevices, KeepsTagAndSuffixWholeBehindALongAdapterName) {
  const std::string name(600, 'N');
  auto library = LibraryFromProfile("adapter " + name + R"(
    desktop X8R8G8B8 800x600
    mode X8R8G8B8 60 1024x768
    device HAL
      caps2 0x80000
      display X8R8G8B8 both
      depthstencil D16
  )");
  D3D8Renderer renderer(*library);
  // The shader rule is off here, but the profile gives the device no devcaps, so the tag still
  // reports software vertex processing.
  renderer.EnumerateDevices(640, 480, 16, 0, 0);
  ASSERT_EQ(renderer.descriptions.count, 2u);
  const std::string windowed = renderer.descriptions.At(0)->text;
  const std::string fullScreen = renderer.descriptions.At(1)->text;
  // The tag takes 12 characters and " - Windowed" 11, which leaves 232 of 255 for the name; the
  // full-screen suffix takes 14 and leaves 229.
  EXPECT_EQ(windowed, std::string(255 - 23, 'N') + " [HAL sw vp] - Windowed");
  EXPECT_EQ(fullScreen, std::string(255 - 26, 'N') + " [HAL sw vp] - 1024x768x32");
}

struct DepthCase {
  // A format listed under depthformat, unlike one under depthstencil, is expected to be turned
  // down by one of the two device checks even when it meets the limits.
  const char* formats;  // profile lines of the device's depth-stencil formats
  i32 minDepthBits, minStencilBits;
  u32 expected;
};

// The cases name formats in an order unlike the candidate table's, to show that the table decides:
// D24X8, D15S1 and D16 together give D16. Others sit at the limits: D24X4S4 fails when 5 stencil
// bits are asked for, and D32 fails as soon as 1 is.
TEST(ChooseDepthStencilFormat, TakesTheFirstCandidateThatMeetsTheLimitsAndPassesBothChecks) {
  const DepthCase cases[] = {
      {"depthstencil D24X8 D15S1 D16", 16, 0, d3d::kFormatD16},
      {"depthstencil D24X8 D15S1", 16, 0, d3d::kFormatD24X8},
      {"depthstencil D15S1 D32", 16, 0, d3d::kFormatD32},
      {"depthstencil D15S1", 15, 0, d3d::kFormatD15S1},
      {"depthstencil D16 D15S1 D24X8 D24S8 D24X4S4", 16, 1, d3d::kFormatD24S8},
      {"depthstencil D16 D15S1 D24X4S4\ndepthformat D24S8", 16, 1, d3d::kFormatD24X4S4},
      {"depthstencil D15S1 D24X4S4", 0, 1, d3d::kFormatD15S1},
      {"depthstencil D24X4S4", 16, 5, d3d::kFormatUnknown},
      {"depthstencil D16 D24X8 D24S8 D32", 32, 0, d3d::kFormatD32},
      {"depthstencil D16 D24S8 D32", 32, 1, d3d::kFormatUnknown},
      {"depthstencil D16 D24X8 D24S8", 16, 9, d3d::kFormatUnknown},
      {"depthformat D16 D24X8", 16, 0, d3d::kFormatUnknown},
      {"depthstencil D16_LOCKABLE", 16, 0, d3d::kFormatUnknown},
  };
  for (const DepthCase& c : cases) {
    // No desktop or mode lines are needed, because the function is given its adapter format as an
    // argument.
    auto library = LibraryFromProfile(std::string("adapter Card\ndevice HAL\n") + c.formats + "\n");
    Direct3D8* direct3d = library->Direct3DCreate8(d3d::kSdkVersion);
    // A mismatch is reported without leaving the loop, so the Release below still runs and the
    // remaining cases are tried.
    EXPECT_EQ(ChooseDepthStencilFormat(*direct3d, 0, d3d::kDeviceHardware, d3d::kFormatX8R8G8B8,
                                       c.minDepthBits, c.minStencilBits),
              c.expected)
        << c.formats << " " << c.minDepthBits << "/" << c.minStencilBits;
    direct3d->Release();
  }
}

}  // namespace
}  // namespace engine
