/*
 * Checks who releases the Direct3D object a renderer obtains at construction, and what survives
 * its shutdown. Each test builds a scripted library from a profile, hands it to a renderer and
 * compares the library's created, released and extra-release counts with the renderer's own
 * fields. The library is declared before the renderer because the renderer keeps a reference to it
 * and must be destroyed first.
 */
#include "renderer/d3d8_renderer.h"

#include <gtest/gtest.h>

#include "renderer/renderer_test_support.h"

namespace engine {
namespace {

// The numbers are written out instead of using the header's constants, so changing a capacity or
// the not-set value makes these tests fail.
void ExpectFreshBatchAndCaches(const D3D8Renderer& renderer) {
  EXPECT_EQ(renderer.vertexCapacity, 1000u);
  EXPECT_EQ(renderer.commandCapacity, 250u);
  EXPECT_EQ(renderer.commands, nullptr);
  EXPECT_EQ(renderer.blendModeState, 6666);
  EXPECT_EQ(renderer.cullConvention, 6666);
  EXPECT_EQ(renderer.deviceUsable, 0);
}

// The inner scope ends the renderer's life before the final counts are read.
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

  // The second round calls Shutdown with direct3d already null: it must still return 1 and leave
  // the release count at 1.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(renderer.Shutdown(), 1);
    EXPECT_EQ(renderer.direct3d, nullptr);
    EXPECT_EQ(library->releasedCount(), 1);
    EXPECT_EQ(library->extraReleaseCount(), 0);
    ExpectFreshBatchAndCaches(renderer);
  }
  EXPECT_EQ(renderer.descriptions.count, listed);
  EXPECT_STREQ(renderer.selected.text, "Card [TnL HAL] - Windowed");
  EXPECT_EQ(renderer.linearFiltering, 1);

  // Without a Direct3D object the enumeration behaves as the base operation.
  EXPECT_EQ(renderer.EnumerateDevices(640, 480, 16, 0, 1), 0);
  EXPECT_EQ(renderer.descriptions.count, 0u);
}

TEST(D3D8Renderer, WithoutDirect3DConstructsAndEnumeratesNothing) {
  auto library = LibraryFromProfile(kCardWithHardwareAndReference);
  library->SetAvailable(false);
  {
    D3D8Renderer renderer(*library);
    EXPECT_EQ(renderer.direct3d, nullptr);
    EXPECT_EQ(renderer.EnumerateDevices(640, 480, 16, 0, 1), 0);
    EXPECT_EQ(renderer.descriptions.count, 0u);
    // The options argument was 1, so 0 here shows that a failed enumeration does not store it.
    EXPECT_EQ(renderer.enumOptions, 0u);
    EXPECT_EQ(renderer.SelectDefaultDevice(), 0);
  }
  EXPECT_EQ(library->createdCount(), 0);
}

}  // namespace
}  // namespace engine
