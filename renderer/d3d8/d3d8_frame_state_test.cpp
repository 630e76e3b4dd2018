/*
 * Drives the renderer's frame and render-state operations against a harness that logs device and
 * clock calls as text, then compares the log and the renderer's fields with expected values. A
 * test usually builds a DeviceHarness, calls Ready() to get a usable device, runs operations and
 * reads the log, which then holds the calls made since Ready(). Tests with a table of cases build
 * a new harness for each row, so no cached state passes between rows. Refusal is covered in two
 * ways: by turning deviceUsable off after Ready(), and by not calling Ready() at all.
 */
#include <gtest/gtest.h>

#include <functional>

#include "renderer/testing/device_harness.h"

namespace engine {
namespace {

// The first Clear argument is a sum of plane bits: 1 target, 2 depth, 4 stencil. A clear flag of 1
// gives 1 + 2 = 3 on D16 and 1 + 2 + 4 = 7 on D24S8. A flag of 0 drops the target bit but still
// clears depth, so D24X4S4 gives 2 + 4 = 6.
TEST(FrameState, ClearsCoverTheStencilPlaneOnlyWithStencilBits) {
  struct Case {
    u32 depthFormat;
    i32 clearFlag;
    const char* clear;
  } cases[] = {
      {d3d::kFormatD16, 1, "Clear(3, 0x00000000, 1, 0)"},
      {d3d::kFormatD24S8, 1, "Clear(7, 0x00000000, 1, 0)"},
      {d3d::kFormatD16, 0, "Clear(2, 0x00000000, 1, 0)"},
      {d3d::kFormatD24X4S4, 0, "Clear(6, 0x00000000, 1, 0)"},
  };
  for (const Case& c : cases) {
    DeviceHarness harness(c.depthFormat);
    harness.Ready();
    EXPECT_EQ(harness.renderer->BeginFrame(c.clearFlag), 1);
    // The whole log is compared, so the order counts: the device is tested before the clear, and
    // the clear goes out before the scene opens.
    EXPECT_EQ(harness.log, (CallLog{"TestCooperativeLevel()", c.clear, "BeginScene()"}));
  }
}

// The rates come from 50 frames over the elapsed milliseconds: in 2000 ms that is 25 frames a
// second, and 50 * 100 items over 2 s give 2500. In the wrapping case 0xFFFFFE0C lies 500 below
// the wrap, so unsigned subtraction from 1500 still yields 2000 ms. With 0 ms elapsed there is
// nothing to divide by, and the figures stay at their initial zeros.
TEST(FrameState, StatisticsCloseEveryFiftyFramesWithTheClock) {
  struct Case {
    const char* name;
    u32 start, end;
    i32 itemsPerFrame;
    f32 framesPerSecond;
    i32 itemsPerSecond;
  } cases[] = {
      {"1000 ms, no items", 1000, 2000, 0, 50.0f, 0},
      {"2000 ms, 100 items a frame", 1000, 3000, 100, 25.0f, 2500},
      {"the millisecond counter wraps", 0xFFFFFE0Cu, 1500, 0, 25.0f, 0},
      {"0 ms keeps the last figures", 1000, 1000, 100, 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceHarness harness;
    // Set before Ready(), because the first window takes its start time from the clock there. The
    // end time replaces it afterwards and is what the closing frame reads.
    harness.windows.times = {c.start};
    harness.Ready();
    harness.windows.times = {c.end};
    D3D8Renderer& renderer = *harness.renderer;
    for (int frame = 1; frame <= 50; ++frame) {
      ASSERT_EQ(renderer.BeginFrame(1), 1);
      // Stands in for drawing. The expected 2500 needs each frame to contribute its own 100 once;
      // a count carried from frame to frame and summed again would come out far higher.
      renderer.frameItemCount += c.itemsPerFrame;
      ASSERT_EQ(renderer.EndFrame(), 1);
      // One frame before the window closes nothing may be published yet, which pins the length at
      // exactly 50 frames.
      if (frame == 49) {
        EXPECT_EQ(renderer.framesPerSecond, 0.0f);
        EXPECT_EQ(renderer.frameCounter, 49u);
      }
    }
    EXPECT_FLOAT_EQ(renderer.framesPerSecond, c.framesPerSecond);
    EXPECT_EQ(renderer.itemsPerSecond, c.itemsPerSecond);
    // Closing a window restarts both counts and makes the end time the next start, so no time is
    // lost between windows. This holds for the 0 ms case too.
    EXPECT_EQ(renderer.frameCounter, 0u);
    EXPECT_EQ(renderer.windowItemCount, 0);
    EXPECT_EQ(renderer.windowStartTime, c.end);
    // The clock is read once per window.
    EXPECT_EQ(LinesStartingWith(harness.log, "timeGetTime").size(), 1u);
  }
}

// One state operation and what it sends on a ready device.
struct StateCase {
  const char* name;
  std::function<void(D3D8Renderer&)> operation;
  // The exact calls in order; an empty list means that the operation must send nothing.
  CallLog calls;
};

TEST(FrameState, StateOperationsSendTheirRenderStates) {
  const StateCase cases[] = {
      {"global alpha 0.5",
       [](D3D8Renderer& r) { r.SetGlobalAlpha(0.5f); },
       {"SetRenderState(TEXTUREFACTOR, 2139062143)"}},  // 0x7F7F7F7F
      {"global alpha 1.0",
       [](D3D8Renderer& r) { r.SetGlobalAlpha(1.0f); },
       {"SetRenderState(TEXTUREFACTOR, 4294967295)"}},
      {"global alpha beyond 1 is held at 0xFF",
       [](D3D8Renderer& r) { r.SetGlobalAlpha(1.5f); },
       {"SetRenderState(TEXTUREFACTOR, 4294967295)"}},
      {"global alpha on",
       [](D3D8Renderer& r) {
         // Written straight to the field, which sends nothing, so the TEXTUREFACTOR call must come
         // from EnableGlobalAlpha itself. The factor is 0.5 * 255 = 127.5 cut to 127, or 0x7F,
         // repeated in all four bytes.
         r.globalAlpha = 0.5f;
         r.EnableGlobalAlpha(1);
       },
       {"SetRenderState(TEXTUREFACTOR, 2139062143)", "SetTextureStageState(0, ALPHAOP, 4)",
        "SetTextureStageState(0, ALPHAARG1, 2)", "SetTextureStageState(0, ALPHAARG2, 3)"}},
      {"global alpha off",
       [](D3D8Renderer& r) { r.EnableGlobalAlpha(0); },
       {"SetTextureStageState(0, ALPHAOP, 2)", "SetTextureStageState(0, ALPHAARG1, 2)"}},
      {"ambient drops the alpha byte",
       [](D3D8Renderer& r) { r.SetAmbientColour(0xFF102030u); },
       {"SetRenderState(AMBIENT, 1056816)"}},  // 0x00102030
      {"fill mode 0 is points", [](D3D8Renderer& r) { r.SetFillMode(0); }, {"SetRenderState(FILLMODE, 1)"}},
      {"fill mode 1 is wireframe",
       [](D3D8Renderer& r) { r.SetFillMode(1); },
       {"SetRenderState(FILLMODE, 2)"}},
      {"fill mode 7 is solid", [](D3D8Renderer& r) { r.SetFillMode(7); }, {"SetRenderState(FILLMODE, 3)"}},
      {"point filtering",
       [](D3D8Renderer& r) { r.SetTextureFiltering(0); },
       {"SetTextureStageState(0, MAGFILTER, 1)", "SetTextureStageState(0, MINFILTER, 1)",
        "SetTextureStageState(1, MAGFILTER, 1)", "SetTextureStageState(1, MINFILTER, 1)",
        "SetTextureStageState(2, MAGFILTER, 1)", "SetTextureStageState(2, MINFILTER, 1)"}},
      {"fog mode 9 enables fog with both modes none",
       [](D3D8Renderer& r) {
         // Floats travel as their bit patterns: 1.0f is 1065353216 and 100.0f is 1120403456. Mode
         // 9 matches no fog mode, so both mode states get 0 while fog itself is still enabled.
         FogParams fog{0x00808080u, 9, 1.0f, 100.0f, 0.5f, 1, 0};
         r.SetFog(&fog);
       },
       {"SetRenderState(FOGENABLE, 1)", "SetRenderState(FOGCOLOR, 8421504)",
        "SetRenderState(FOGSTART, 1065353216)", "SetRenderState(FOGEND, 1120403456)",
        "SetRenderState(FOGDENSITY, 1056964608)", "SetRenderState(FOGTABLEMODE, 0)",
        "SetRenderState(FOGVERTEXMODE, 0)", "SetRenderState(RANGEFOGENABLE, 1)"}},
      {"linear pixel fog",
       [](D3D8Renderer& r) {
         // With the last field at 1 the mode goes to FOGTABLEMODE, after FOGVERTEXMODE is set to
         // 0. No RANGEFOGENABLE is expected, although the sixth field is 1 as in the case above.
         FogParams fog{0, 3, 0.0f, 0.0f, 0.0f, 1, 1};
         r.SetFog(&fog);
       },
       {"SetRenderState(FOGENABLE, 1)", "SetRenderState(FOGCOLOR, 0)", "SetRenderState(FOGSTART, 0)",
        "SetRenderState(FOGEND, 0)", "SetRenderState(FOGDENSITY, 0)", "SetRenderState(FOGVERTEXMODE, 0)",
        "SetRenderState(FOGTABLEMODE, 3)"}},
      {"fog off", [](D3D8Renderer& r) { r.SetFog(nullptr); }, {"SetRenderState(FOGENABLE, 0)"}},
      {"fog switch leaves fogEnabled",
       [](D3D8Renderer& r) { r.EnableFog(5); },
       {"SetRenderState(FOGENABLE, 1)"}},
      {"lighting on",
       [](D3D8Renderer& r) { r.EnableLighting(1); },
       {"SetRenderState(LIGHTING, 1)", "SetRenderState(AMBIENT, 16777215)", "SetRenderState(COLORVERTEX, 1)",
        "SetRenderState(AMBIENTMATERIALSOURCE, 1)", "SetRenderState(DIFFUSEMATERIALSOURCE, 0)",
        "SetRenderState(SPECULARMATERIALSOURCE, 0)", "SetRenderState(EMISSIVEMATERIALSOURCE, 0)"}},
      {"lighting off", [](D3D8Renderer& r) { r.EnableLighting(0); }, {"SetRenderState(LIGHTING, 0)"}},
      {"cached toggles send only changes",
       [](D3D8Renderer& r) {
         // A ready device starts with blending off, depth writing on and alpha testing off, so
         // calls repeating those values are dropped. The final 2 arrives as 2: a toggle passes its
         // value on without reducing it to 0 or 1.
         r.EnableAlphaBlend(0);
         r.EnableAlphaBlend(1);
         r.EnableAlphaBlend(1);
         r.EnableDepthWrite(1);
         r.EnableDepthWrite(0);
         r.EnableAlphaTest(0);
         r.EnableAlphaTest(2);
       },
       {"SetRenderState(ALPHABLENDENABLE, 1)", "SetRenderState(ZWRITEENABLE, 0)",
        "SetRenderState(ALPHATESTENABLE, 2)"}},
      {"mirroring under the unset convention sends nothing", [](D3D8Renderer& r) { r.SetMirrored(1); }, {}},
      {"mirroring under convention 1, twice",
       [](D3D8Renderer& r) {
         // The convention has to be chosen first, since SetMirrored sends nothing while it is
         // unset. The second SetMirrored(1) changes nothing, so two calls are expected from three
         // operations.
         r.cullConvention = 1;
         r.SetMirrored(1);
         r.SetMirrored(1);
         r.SetMirrored(0);
       },
       {"SetRenderState(CULLMODE, 2)", "SetRenderState(CULLMODE, 3)"}},
      {"mirroring under convention 2",
       [](D3D8Renderer& r) {
         // Convention 2 swaps the cull values: mirroring sends 3 here, where convention 1 sends 2.
         r.cullConvention = 2;
         r.SetMirrored(1);
       },
       {"SetRenderState(CULLMODE, 3)"}},
      {"texture memory",
       [](D3D8Renderer& r) { EXPECT_EQ(r.GetAvailableTextureMemory(), 64u << 20); },
       {"GetAvailableTextureMem()"}},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceHarness harness;
    harness.Ready();
    c.operation(*harness.renderer);
    // Matching logs compare as an empty string, so a failure prints the difference itself.
    EXPECT_EQ(FirstDifference(harness.log, c.calls), "");
  }
}

TEST(FrameState, FogAndCamerasWaitForAUsableDevice) {
  DeviceHarness harness;
  harness.Ready();
  D3D8Renderer& renderer = *harness.renderer;
  // The device still exists at this point, so the refusals below come from this flag and not from
  // a missing device.
  renderer.deviceUsable = 0;
  FogParams fog{0, 1, 0.0f, 0.0f, 0.0f, 0, 0};
  renderer.SetFog(&fog);
  Camera camera{};
  Matrix4 out{};
  // A marker value that shows whether a refused getter wrote to its output. It is checked before
  // GetWorldMatrix receives the same matrix.
  out._12 = 7.0f;
  EXPECT_EQ(renderer.SetCamera(&camera, 0), 0);
  EXPECT_EQ(renderer.SetViewFromCamera(&camera, 0), 0);
  EXPECT_EQ(renderer.SetProjectionFromCamera(&camera, 0), 0);
  EXPECT_EQ(renderer.GetViewMatrix(&out), 0);
  EXPECT_EQ(renderer.GetProjectionMatrix(&out), 0);
  EXPECT_EQ(renderer.fogEnabled, 0);
  EXPECT_TRUE(harness.log.empty());
  EXPECT_EQ(out._12, 7.0f);  // untouched on failure
  // World transforms do not look at deviceUsable.
  EXPECT_EQ(renderer.GetWorldMatrix(&out), 1);
  EXPECT_EQ(renderer.SetWorldMatrix(nullptr), 0);
}

TEST(FrameState, CameraSetsViewAndProjection) {
  DeviceHarness harness;
  harness.Ready();
  Camera camera{};
  // Each matrix gets one nonzero element in a different place, so mixing up view and projection
  // would show in the log.
  camera.view._41 = 1.0f;
  camera.projection._44 = 2.0f;
  EXPECT_EQ(harness.renderer->SetViewFromCamera(&camera, 0), 1);
  EXPECT_EQ(harness.renderer->SetProjectionFromCamera(&camera, 0), 1);
  EXPECT_EQ(harness.log, (CallLog{"SetTransform(VIEW, _41=1)", "SetTransform(PROJECTION, _44=2)"}));
}

TEST(FrameState, WithoutADeviceOperationsChangeOnlyTheirFields) {
  DeviceHarness harness;
  D3D8Renderer& renderer = *harness.renderer;
  // Ready() is not called, so there is no device. Clearing the log limits the final check to the
  // operations below.
  harness.log.clear();
  // The return value reports that nothing was sent, yet the requested setting is still stored in
  // its field.
  EXPECT_EQ(renderer.SetTextureFiltering(1), 0);
  EXPECT_EQ(renderer.linearFiltering, 1);
  EXPECT_EQ(renderer.SetFillMode(1), 0);
  EXPECT_EQ(renderer.EnableAlphaBlend(1), 0);
  EXPECT_EQ(renderer.EnableLighting(1), 0);
  renderer.SetMirrored(1);
  EXPECT_EQ(renderer.mirrored, 1);
  renderer.SetGlobalAlpha(0.25f);
  EXPECT_EQ(renderer.globalAlpha, 0.25f);
  renderer.EnableGlobalAlpha(1);
  EXPECT_EQ(renderer.globalAlphaEnabled, 1);
  // These three return nothing, so the empty log at the end is the only check on them.
  renderer.SetAmbientColour(1);
  renderer.EnableFog(1);
  renderer.ClearDepth();
  EXPECT_EQ(renderer.GetAvailableTextureMemory(), 0u);
  EXPECT_EQ(renderer.BeginFrame(1), 0);
  EXPECT_EQ(renderer.EndFrame(), 0);
  EXPECT_TRUE(harness.log.empty());
}

}  // namespace
}  // namespace engine
