/*
 * Checks the profile text form in both directions. The parser tests feed short texts to
 * ParseMachineProfile and compare the error string or the filled structure. The round-trip test
 * builds a library from text, lets DescribeMachine write that machine down again, builds a second
 * library from the result and requires a renderer on each to enumerate the same devices.
 */
#include "renderer/native/machine_profile.h"

#include <gtest/gtest.h>

#include "renderer/d3d8/device_enumeration.h"
#include "renderer/testing/renderer_test_support.h"

namespace engine {
namespace {

TEST(ParseMachineProfile, NamesTheLineAndTheReasonOfAnError) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"mode X8R8G8B8 60 640x480", "line 1: 'mode' before any adapter"},
      {"adapter A\n\n  caps2 1", "line 3: 'caps2' before any device"},
      {"adapter A\ndevice GPU", "line 2: expected: device HAL|REF"},
      {"adapter A\nmode X9 60 640x480", "line 2: expected: mode <format> <refresh> <width>x<height>..."},
      {"adapter A\nmode X8R8G8B8 60 640*480", "line 2: bad size '640*480'"},
      {"adapter A\ndesktop X8R8G8B8", "line 2: expected: desktop <format> <width>x<height>"},
      {"adapter A\ndevice REF\ncaps2 0xZZ", "line 3: expected one number"},
      {"adapter A\ndevice REF\ndisplay X8R8G8B8 sideways",
       "line 3: expected: display <format> windowed|fullscreen|both"},
      {"adapter A\ndevice REF\ndepthstencil D16 D17", "line 3: unknown format 'D17'"},
      {"adapter A # comment\nrefresh 60", "line 2: unknown keyword 'refresh'"},
  };
  for (const Case& c : cases) {
    MachineProfile profile;
    std::string error;
    EXPECT_EQ(ParseMachineProfile(c.text, &profile, &error), 0) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST(ParseMachineProfile, ReadsNamesModesCapsAndChecks) {
  MachineProfile profile;
  std::string error;
  ASSERT_EQ(ParseMachineProfile("adapter  Big  Card 3000  # the first\n"
                                "desktop R5G6B5 1280x1024\n"
                                "mode X8R8G8B8 75 640x480 800x600\n"
                                "device REF\n"
                                "caps2 0x80000\n"
                                "vertexshader 4294836224\n"
                                "display 22 fullscreen\n"
                                "depthformat D24S8\n",
                                &profile, &error),
            1)
      << error;
  ASSERT_EQ(profile.adapters.size(), 1u);
  const ProfileAdapter& adapter = profile.adapters[0];
  // The spaces before the name and the trailing comment are dropped, but the double space inside
  // the name has to survive.
  EXPECT_EQ(adapter.name, "Big  Card 3000");
  EXPECT_EQ(adapter.desktop.format, d3d::kFormatR5G6B5);
  EXPECT_EQ(adapter.desktop.height, 1024u);
  ASSERT_EQ(adapter.modes.size(), 2u);
  EXPECT_EQ(adapter.modes[1].width, 800u);
  // The refresh rate stands once on the mode line and applies to each size after it, so the second
  // size also gets 75.
  EXPECT_EQ(adapter.modes[1].refreshRate, 75u);
  ASSERT_EQ(adapter.devices.size(), 1u);
  EXPECT_EQ(adapter.devices[0].deviceType, d3d::kDeviceReference);
  EXPECT_EQ(adapter.devices[0].caps.caps2, 0x80000u);
  // 4294836224 is 0xFFFE0000 in decimal. It lies above the signed 32-bit range, so numbers must be
  // read as unsigned.
  EXPECT_EQ(adapter.devices[0].caps.vertexShaderVersion, 0xFFFE0000u);
  ASSERT_EQ(adapter.devices[0].displays.size(), 1u);
  EXPECT_FALSE(adapter.devices[0].displays[0].windowed);
  EXPECT_EQ(adapter.devices[0].formatCheckOnly, std::vector<u32>{d3d::kFormatD24S8});
}

// A machine described from its answers enumerates as the machine itself does.
TEST(DescribeMachine, RoundTripsThroughTheProfileText) {
  auto original = LibraryFromProfile(R"(
    adapter First
    desktop X8R8G8B8 1024x768
    mode X8R8G8B8 60 640x480 1024x768
    mode R5G6B5 60 640x480
    device HAL
      caps2 0x80000
      devcaps 0x10000
      vertexshader 0xFFFE0101
      display X8R8G8B8 both
      display R5G6B5 fullscreen
      depthstencil D16 D24S8
      depthformat D32
    adapter Second
    desktop R5G6B5 800x600
    mode R5G6B5 60 800x600
    device REF
      caps2 0x80000
      display R5G6B5 both
      depthstencil D24X8
  )");
  Direct3D8* direct3d = original->Direct3DCreate8(d3d::kSdkVersion);
  const std::string description = DescribeMachine(*direct3d);
  // The description is a string of its own, so the Direct3D object can be released before the text
  // is parsed again.
  direct3d->Release();
  auto copy = LibraryFromProfile(description);

  D3D8Renderer fromOriginal(*original);
  D3D8Renderer fromCopy(*copy);
  // The same two renderers run both sets of limits, so the second pass also covers enumerating
  // again over an earlier result.
  for (const EnumerationLimits& limits :
       {EnumerationLimits{640, 480, 16, 0, 1}, EnumerationLimits{0, 0, 24, 0, 0}}) {
    fromOriginal.EnumerateDevices(limits.minWidth, limits.minHeight, limits.minDepthBits,
                                  limits.minStencilBits, limits.options);
    fromCopy.EnumerateDevices(limits.minWidth, limits.minHeight, limits.minDepthBits, limits.minStencilBits,
                              limits.options);
    // Two empty lists would compare equal, so the original must first be shown to find something.
    EXPECT_NE(fromOriginal.descriptions.count, 0u);
    EXPECT_EQ(Summaries(fromCopy.descriptions), Summaries(fromOriginal.descriptions)) << description;
  }
}

}  // namespace
}  // namespace engine
