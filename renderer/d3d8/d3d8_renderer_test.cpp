/*
 * Checks the renderer's construction, shutdown and enumeration without a real graphics card. A
 * library built from a machine profile hands out the Direct3D object and counts creations,
 * releases and surplus releases, so ownership can be checked by number. The library is created
 * before the renderer and outlives it, as the constructor requires, which lets a test read the
 * counts after destruction. The last test runs on systems other than Windows and goes through the
 * default constructor instead.
 */
#include "renderer/d3d8/d3d8_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "renderer/testing/renderer_test_support.h"

namespace engine {
namespace {

// Holds after construction and after Shutdown alike, since both run ReleaseAll. The value 6666 is
// kStateNotSet, which differs from every blend mode in the table.
void ExpectFreshBatchAndCaches(const D3D8Renderer& renderer) {
  EXPECT_EQ(renderer.vertexCapacity, 1000u);
  EXPECT_EQ(renderer.commandCapacity, 250u);
  EXPECT_EQ(renderer.commands, nullptr);
  EXPECT_EQ(renderer.blendModeState, 6666);
  EXPECT_EQ(renderer.cullConvention, 6666);
  EXPECT_EQ(renderer.deviceUsable, 0);
}

TEST(D3D8Renderer, DestructionReleasesTheDirect3DObjectExactlyOnce) {
  auto library = LibraryFromProfile(kCardWithHardwareAndReference);
  {
    D3D8Renderer renderer(*library);
    ASSERT_NE(renderer.direct3d, nullptr);
    EXPECT_EQ(library->createdCount(), 1);
    EXPECT_EQ(library->releasedCount(), 0);
    ExpectFreshBatchAndCaches(renderer);
    renderer.EnumerateDevices(640, 480, 16, 0, 1);
  }
  EXPECT_EQ(library->createdCount(), 1);
  EXPECT_EQ(library->releasedCount(), 1);
  EXPECT_EQ(library->extraReleaseCount(), 0);
}

TEST(D3D8Renderer, ShutdownReleasesOnceAndKeepsDescriptionsAndSelection) {
  auto library = LibraryFromProfile(kCardWithHardwareAndReference);
  D3D8Renderer renderer(*library);
  renderer.EnumerateDevices(640, 480, 16, 0, 1);
  ASSERT_EQ(renderer.SelectDefaultDevice(), 1);
  renderer.SetTextureFiltering(1);
  const u32 listed = renderer.descriptions.count;

  // The second round shows that Shutdown can be repeated: direct3d is already null, so the release
  // count stays at 1 and no surplus release appears.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(renderer.Shutdown(), 1);
    EXPECT_EQ(renderer.direct3d, nullptr);
    EXPECT_EQ(library->releasedCount(), 1);
    EXPECT_EQ(library->extraReleaseCount(), 0);
    ExpectFreshBatchAndCaches(renderer);
  }
  // Shutdown drops device objects only; the list, the selection and the filtering choice survive
  // it.
  EXPECT_EQ(renderer.descriptions.count, listed);
  EXPECT_STREQ(renderer.selected.text, "Card [TnL HAL] - Windowed");
  EXPECT_EQ(renderer.linearFiltering, 1);

  // Without a Direct3D object the enumeration behaves as the base operation.
  EXPECT_EQ(renderer.EnumerateDevices(640, 480, 16, 0, 1), 0);
  // An enumeration that fails still empties the list, so the survival checks have to come before
  // it.
  EXPECT_EQ(renderer.descriptions.count, 0u);
}

TEST(D3D8Renderer, WithoutDirect3DConstructsAndEnumeratesNothing) {
  auto library = LibraryFromProfile(kCardWithHardwareAndReference);
  // Set before construction, because the constructor already asks the library for Direct3D.
  library->SetAvailable(false);
  {
    D3D8Renderer renderer(*library);
    EXPECT_EQ(renderer.direct3d, nullptr);
    EXPECT_EQ(renderer.EnumerateDevices(640, 480, 16, 0, 1), 0);
    EXPECT_EQ(renderer.descriptions.count, 0u);
    EXPECT_EQ(renderer.enumOptions, 0u);
    EXPECT_EQ(renderer.SelectDefaultDevice(), 0);
  }
  EXPECT_EQ(library->createdCount(), 0);
}

#ifndef _WIN32
// Without Direct3D the default renderer answers from the profile named by
// DUSKRUN_MACHINE_PROFILE; here the one recorded under wine. The order of the
// equal-keyed reference modes is the one wine's own run showed.
TEST(D3D8Renderer, DefaultConstructionReadsTheNamedMachineProfile) {
  // Has to be in place before the renderer is constructed; the last argument 1 replaces a value
  // already in the environment.
  setenv("DUSKRUN_MACHINE_PROFILE", DUSKRUN_RENDERER_TESTDATA "/wine-virtual-desktop.profile", 1);
  D3D8Renderer renderer;
  ASSERT_NE(renderer.direct3d, nullptr);
  ASSERT_EQ(renderer.EnumerateDevices(640, 480, 16, 0, 1), 1);

  const std::string name = "Wine Virtual Desktop Adapter";
  const char* resolutions[] = {"640x480",  "768x576",  "800x600",  "1024x768", "1152x864",
                               "1280x720", "1280x800", "1280x960", "1280x1024"};
  std::vector<std::string> expected{name + " [TnL HAL] - Windowed"};
  for (const char* resolution : resolutions) {
    for (const char* bits : {"x16", "x32"}) expected.push_back(name + " [TnL HAL] - " + resolution + bits);
  }
  expected.push_back(name + " [REF] - Windowed");
  // Sorting ignores bit depth, so the two modes of one size tie and their order follows from the
  // exchanges made. Dividing i by 2 pairs two entries with each size: 0 and 1 are both 640x480, 17
  // is 1280x1024.
  const char* referenceBits[] = {"x32", "x16", "x16", "x32", "x32", "x16", "x16", "x32", "x32",
                                 "x16", "x16", "x32", "x32", "x16", "x16", "x32", "x32", "x16"};
  for (int i = 0; i < 18; ++i) expected.push_back(name + " [REF] - " + resolutions[i / 2] + referenceBits[i]);

  std::vector<std::string> texts;
  renderer.descriptions.Rewind();
  while (const DeviceDescription* description = renderer.descriptions.Next())
    texts.push_back(description->text);
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(renderer.SelectDefaultDevice(), 1);
  EXPECT_EQ(renderer.selected.depthStencilFormat, d3d::kFormatD16);
}
#endif

}  // namespace
}  // namespace engine
