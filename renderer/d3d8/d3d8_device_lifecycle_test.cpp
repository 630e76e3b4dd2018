/*
 * Runs the renderer through device creation, presentation, loss, reset, viewport changes and
 * shutdown against a recording device, and checks both the renderer's fields and the text log of
 * the calls it made. Each test builds its own DeviceHarness, and most call Ready(), which leaves
 * an initialised renderer and an empty log. Script fields on the recording device decide which
 * calls fail, so they are set just before the step under test. Whole-log comparisons fix the order
 * of calls, while LinesStartingWith narrows a check to one kind of call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "renderer/testing/device_harness.h"

namespace engine {
namespace {

// Both Init and ResetDevice clear and present twice. Flags 3 are target plus depth, which fits the
// default harness format without stencil; with a stencil format the flags become 7.
const char* const kFullClearPresentTwice[] = {"Clear(3, 0x00000000, 1, 0)", "Present()",
                                              "Clear(3, 0x00000000, 1, 0)", "Present()"};

// Expected log of a successful Init on the default harness. It opens with a release because the
// renderer already holds a Direct3D object, which Init replaces before it creates the device.
CallLog InitCalls() {
  CallLog calls{"direct3d.Release()", "Direct3DCreate8(220)", "GetClientRect()",
                "CreateDevice(0, 1, 0x00000040, 800x600, format 22, windowed 1, depth 80)"};
  // The default states are kept in one shared list because ResetDevice has to send the same ones
  // after a reset.
  calls += DefaultStateCalls();
  calls +=
      {"SetTransform(WORLD, _11=1 _22=1 _33=1 _44=1)", "SetTransform(VIEW, _11=1 _22=1 _33=1 _43=10 _44=1)",
       "SetTransform(PROJECTION, _11=2 _22=2 _33=1 _34=1 _43=-1)",
       "SetMaterial(diffuse 1 1 1 0, ambient 1 1 1 0, specular 0 0 0 0, emissive 1 1 1 0, power 0)",
       // SetFog without parameters runs while the device is not yet usable: it sends nothing.
       "timeGetTime()", "GetClientRect()", "SetViewport(0, 0, 800, 600, 0, 1)",
       "CreateVertexBuffer(28000, 0x00000208, 0x00000144, 0)"};
  calls.insert(calls.end(), std::begin(kFullClearPresentTwice), std::end(kFullClearPresentTwice));
  return calls;
}

TEST(DeviceLifecycle, InitCreatesTheDeviceForTheWindowInTheFixedOrder) {
  DeviceHarness harness;
  // Drops what was logged while the harness was built, so the comparison starts at Init's first
  // call.
  harness.log.clear();
  // Scripts the clock, so that the start of the statistics window can be checked as exactly 5000
  // below.
  harness.windows.times = {5000};
  ASSERT_EQ(harness.renderer->Init(TestWindow()), 1);
  EXPECT_EQ(FirstDifference(harness.log, InitCalls()), "");
  D3D8Renderer& renderer = *harness.renderer;
  EXPECT_EQ(renderer.deviceUsable, 1);
  EXPECT_EQ(renderer.screenWidth, 800);
  EXPECT_EQ(renderer.screenHeight, 600);
  EXPECT_EQ(renderer.stencilBits, 0);
  EXPECT_EQ(renderer.windowStartTime, 5000u);
  EXPECT_EQ(renderer.linearFiltering, 1);
  // These cached values have to agree with the default states just sent: SetCachedState skips the
  // device call when the cache already holds the value, so a wrong cache would suppress a needed
  // change.
  EXPECT_EQ(renderer.depthWriteState, 1);
  EXPECT_EQ(renderer.srcBlendState, 5);
  EXPECT_EQ(renderer.destBlendState, 6);
  EXPECT_EQ(renderer.blendModeState, kStateNotSet);
  EXPECT_EQ(renderer.presentParameters.hDeviceWindow, TestWindow());
  EXPECT_EQ(renderer.presentParameters.SwapEffect, d3d::kSwapEffectDiscard);
  EXPECT_EQ(renderer.presentParameters.BackBufferCount, 1u);
  EXPECT_EQ(renderer.presentParameters.EnableAutoDepthStencil, 1);
  // Entry 0 is the base viewport. Init fills it from the client area, so its right edge equals the
  // width of 800.
  ASSERT_NE(renderer.viewports.At(0), nullptr);
  EXPECT_EQ(renderer.viewports.At(0)->right, 800);
}

// In a window the back buffer takes the client size, 800x600; in full screen it takes the selected
// mode, 1024x768. The depth format alone decides the stencil bits: none for D16, 8 for D24S8 and 1
// for D15S1.
TEST(DeviceLifecycle, PresentationFollowsFullScreenOrTheClientArea) {
  struct Case {
    i32 fullScreen;
    u32 depthFormat;
    const char* createDevice;
    i32 screenWidth, screenHeight, stencilBits;
  } cases[] = {
      {0, d3d::kFormatD16, "CreateDevice(0, 1, 0x00000040, 800x600, format 22, windowed 1, depth 80)", 800,
       600, 0},
      {0, d3d::kFormatD24S8, "CreateDevice(0, 1, 0x00000040, 800x600, format 22, windowed 1, depth 75)", 800,
       600, 8},
      {1, d3d::kFormatD15S1, "CreateDevice(0, 1, 0x00000040, 1024x768, format 22, windowed 0, depth 73)",
       1024, 768, 1},
  };
  for (const Case& c : cases) {
    DeviceHarness harness(c.depthFormat);
    // Has to be set before Init, which reads it while it fills in the presentation parameters.
    harness.renderer->selected.fullScreen = c.fullScreen;
    ASSERT_EQ(harness.renderer->Init(TestWindow()), 1);
    EXPECT_EQ(LinesStartingWith(harness.log, "CreateDevice"), CallLog{c.createDevice});
    EXPECT_EQ(harness.renderer->screenWidth, c.screenWidth);
    EXPECT_EQ(harness.renderer->screenHeight, c.screenHeight);
    EXPECT_EQ(harness.renderer->stencilBits, c.stencilBits);
    EXPECT_EQ(harness.renderer->IsWindowed(), c.fullScreen == 0 ? 1 : 0);
    // The stencil flag, 4, joins 3 to give 7 only when the format has stencil bits.
    const std::string clear =
        c.stencilBits != 0 ? "Clear(7, 0x00000000, 1, 0)" : "Clear(3, 0x00000000, 1, 0)";
    EXPECT_EQ(LinesStartingWith(harness.log, "Clear("), CallLog(2, clear));
  }
}

// Init fails here at three depths: without a window, after the device exists but its batch buffer
// cannot be made, and without the Direct3D library. deviceUsable has to stay 0 in the first two,
// even where a device pointer is left behind.
TEST(DeviceLifecycle, FailedInitKeepsTheDeviceUnusableAndReleasesEverythingLater) {
  {
    DeviceHarness harness;
    EXPECT_EQ(harness.renderer->Init(nullptr), 0);
    EXPECT_NE(harness.renderer->direct3d, nullptr);  // released, then created again
    EXPECT_EQ(harness.renderer->deviceUsable, 0);
  }
  {
    DeviceHarness harness;
    // Each entry answers one CreateVertexBuffer call; once the list is used up, the calls succeed
    // again.
    harness.device().script.createVertexBuffer = {d3d::kNotAvailable};
    EXPECT_EQ(harness.renderer->Init(TestWindow()), 0);
    EXPECT_EQ(harness.renderer->deviceUsable, 0);
    EXPECT_NE(harness.renderer->device, nullptr);
    // Destroys the renderer while the harness lives on, so the reference counts can be read
    // afterwards. They show that a half-finished Init leaks nothing and releases nothing twice.
    harness.renderer.reset();
    EXPECT_EQ(harness.library.device.deviceReferences(), 0);
    EXPECT_EQ(harness.library.direct3dReferences(), 0);
    EXPECT_EQ(harness.library.device.extraReleases(), 0);
  }
  {
    DeviceHarness harness;
    // Switched off after the harness is built, so it is Init's own creation of Direct3D that
    // fails.
    harness.library.available = false;
    EXPECT_EQ(harness.renderer->Init(TestWindow()), 0);
  }
}

// The batch buffer goes before the device that made it, and the device before Direct3D.
TEST(DeviceLifecycle, ShutdownReleasesDeviceBufferAndDirect3DOnce) {
  DeviceHarness harness;
  harness.Ready();
  EXPECT_EQ(harness.renderer->Shutdown(), 1);
  EXPECT_EQ(harness.log, (CallLog{"vb#1.Release()", "device.Release()", "direct3d.Release()"}));
  // A second Shutdown still reports success but must find nothing left to release, so the log
  // stays at three lines.
  EXPECT_EQ(harness.renderer->Shutdown(), 1);
  EXPECT_EQ(harness.log.size(), 3u);
  EXPECT_EQ(harness.library.device.liveObjects(), 0);
  EXPECT_EQ(harness.library.device.extraReleases(), 0);
}

TEST(DeviceLifecycle, BeginFrameChecksTheDeviceAndResetsItOnlyWhenItMayBeReset) {
  struct Case {
    const char* name;
    // Answers to successive TestCooperativeLevel calls. BeginFrame asks once through IsDeviceLost
    // and, only when the device is lost, once more through IsDeviceResettable, so the lost cases
    // need two entries and the ready case one.
    std::deque<HResult> cooperative;
    i32 result;
    i32 deviceUsable;
    bool resets;
  } cases[] = {
      {"ready", {d3d::kOk}, 1, 1, false},
      {"lost, not yet resettable", {d3d::kDeviceLost, d3d::kDeviceLost}, 0, 0, false},
      {"lost and resettable", {d3d::kDeviceNotReset, d3d::kDeviceNotReset}, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceHarness harness;
    harness.Ready();
    harness.device().script.cooperativeLevel = c.cooperative;
    EXPECT_EQ(harness.renderer->BeginFrame(1), c.result);
    EXPECT_EQ(harness.renderer->deviceUsable, c.deviceUsable);
    EXPECT_EQ(LinesStartingWith(harness.log, "Reset(").size(), c.resets ? 1u : 0u);
    EXPECT_EQ(LinesStartingWith(harness.log, "TestCooperativeLevel").size(), c.cooperative.size());
    EXPECT_EQ(LinesStartingWith(harness.log, "BeginScene").size(), c.result == 1 ? 1u : 0u);
    // Leaves only EndFrame's own calls in the log for the last check.
    harness.log.clear();
    // A frame that did not begin ends with neither EndScene nor Present.
    EXPECT_EQ(harness.renderer->EndFrame(), c.deviceUsable);
    EXPECT_EQ(harness.log.empty(), c.deviceUsable == 0);
  }
}

// ResetDevice reads view and projection back from the device, resets it, and sets them again at
// the end. The world matrix is not saved, so it returns to identity.
TEST(DeviceLifecycle, ResetRestoresViewAndProjectionAndLeavesTheWorldAtTheDefault) {
  DeviceHarness harness;
  harness.Ready();
  D3D8Renderer& renderer = *harness.renderer;
  Camera camera{};
  camera.view._11 = camera.view._22 = camera.view._33 = camera.view._44 = 1.0f;
  // An offset that the default view does not have, so a restored camera can be told from the
  // default one.
  camera.view._41 = 3.0f;
  camera.projection._11 = 0.5f;
  camera.projection._34 = 1.0f;
  ASSERT_EQ(renderer.SetCamera(&camera, 0), 1);
  Matrix4 world{};
  world._11 = world._22 = world._33 = world._44 = 2.0f;
  ASSERT_EQ(renderer.SetWorldMatrix(&world), 1);
  harness.log.clear();

  ASSERT_EQ(renderer.ResetDevice(), 1);
  // The transforms are read first because Reset discards them. The batch buffer lives in the
  // default pool, and Direct3D 8 refuses to reset while such a resource exists, so its release has
  // to come before Reset.
  CallLog expected{"GetTransform(VIEW)", "GetTransform(PROJECTION)", "vb#1.Release()", "Reset(800x600)"};
  expected += DefaultStateCalls();
  expected += {"CreateVertexBuffer(28000, 0x00000208, 0x00000144, 0)"};
  expected.insert(expected.end(), std::begin(kFullClearPresentTwice), std::end(kFullClearPresentTwice));
  expected +=
      {"SetTransform(VIEW, _11=1 _22=1 _33=1 _41=3 _44=1)", "SetTransform(PROJECTION, _11=0.5 _34=1)"};
  EXPECT_EQ(FirstDifference(harness.log, expected), "");

  Matrix4 read{};
  ASSERT_EQ(renderer.GetWorldMatrix(&read), 1);
  // The scale of 2 set above is gone. MatrixText leaves out zero elements, so this text is the
  // full identity matrix.
  EXPECT_EQ(MatrixText(read), "_11=1 _22=1 _33=1 _44=1");
  ASSERT_EQ(renderer.GetViewMatrix(&read), 1);
  EXPECT_EQ(MatrixText(read), "_11=1 _22=1 _33=1 _41=3 _44=1");
  EXPECT_EQ(renderer.deviceUsable, 1);
}

// Follows a device through a failed Reset, then a Reset that works without a new batch buffer,
// then a frame without the buffer, and at last full recovery. The batch calls must return 0 as
// long as the buffer is missing.
TEST(DeviceLifecycle, FailedResetLeavesTheDeviceLostAndTheBatchRefusingUntilItsBufferIsBack) {
  DeviceHarness harness;
  harness.Ready();
  D3D8Renderer& renderer = *harness.renderer;
  RecordingDevice& device = harness.device();

  // Reset itself fails: nothing is rebuilt, the next frame tries again.
  device.script.cooperativeLevel = {d3d::kDeviceNotReset, d3d::kDeviceNotReset};
  device.script.reset = {d3d::kDeviceLost};
  EXPECT_EQ(renderer.BeginFrame(1), 0);
  // The buffer was released ahead of the failed Reset and nothing was made in its place.
  EXPECT_EQ(renderer.batchVertexBuffer, nullptr);
  EXPECT_EQ(renderer.BeginBatch(), 0);

  // Reset works but the batch buffer cannot be made: the device no longer reports lost.
  device.script.cooperativeLevel = {d3d::kDeviceNotReset, d3d::kDeviceNotReset};
  device.script.createVertexBuffer = {d3d::kNotAvailable};
  // ResetDevice returns 0 although Reset worked, because the buffer is part of a complete reset;
  // the frame does not begin.
  EXPECT_EQ(renderer.BeginFrame(1), 0);
  EXPECT_EQ(renderer.batchVertexBuffer, nullptr);

  // The next frame finds the device usable and makes the buffer again.
  device.script.createVertexBuffer = {d3d::kNotAvailable};
  // The cooperative script is used up, so the device reports ready. BeginFrame tries to make the
  // buffer, ignores the scripted failure and still begins the frame.
  EXPECT_EQ(renderer.BeginFrame(1), 1);
  EXPECT_EQ(renderer.BeginBatch(), 0);
  EXPECT_EQ(renderer.FillRect(0, 0, 1, 1, 0xFF000000u), 0);
  EXPECT_EQ(renderer.FlushBatch(), 0);
  EXPECT_EQ(renderer.EndFrame(), 1);
  // No failure is scripted any more, so this retry makes the buffer and the batch accepts work.
  EXPECT_EQ(renderer.BeginFrame(1), 1);
  EXPECT_NE(renderer.batchVertexBuffer, nullptr);
  EXPECT_EQ(renderer.BeginBatch(), 1);
  EXPECT_EQ(renderer.FillRect(0, 0, 1, 1, 0xFF000000u), 1);
}

// BeginBatch keeps the vertex buffer locked until the flush. A reset in between has to end that
// lock and forget the write pointer, or the next FillRect would write through a pointer into a
// released buffer.
TEST(DeviceLifecycle, ABatchOpenAcrossAResetIsDroppedNotWrittenIntoTheFreedBuffer) {
  DeviceHarness harness;
  harness.Ready();
  D3D8Renderer& renderer = *harness.renderer;
  ASSERT_EQ(renderer.BeginBatch(), 1);
  ASSERT_EQ(renderer.FillRect(0, 0, 10, 10, 0xFF00FF00u), 1);
  harness.log.clear();
  ASSERT_EQ(renderer.ResetDevice(), 1);
  // The old buffer is unlocked before it is released.
  EXPECT_EQ(LinesStartingWith(harness.log, "vb#1."), (CallLog{"vb#1.Unlock()", "vb#1.Release()"}));
  EXPECT_EQ(renderer.batchLocked, 0);
  EXPECT_EQ(renderer.lockedVertices, nullptr);
  EXPECT_EQ(renderer.FillRect(0, 0, 10, 10, 0xFF00FF00u), 0);
  harness.log.clear();
  // The flush succeeds because a new buffer exists, but the rectangle queued before the reset is
  // gone, so nothing is drawn.
  ASSERT_EQ(renderer.FlushBatch(), 1);
  EXPECT_TRUE(LinesStartingWith(harness.log, "DrawPrimitive").empty());
}

// A registered resource is known by the address of its owner's pointer. The reset releases the old
// object, builds a new one from the registered data and stores it through that address, so owners
// see the new object without being told.
TEST(DeviceLifecycle, ResetRebuildsRegisteredTexturesAndBuffersIntoTheOwnersSlots) {
  DeviceHarness harness;
  harness.Ready();
  D3D8Renderer& renderer = *harness.renderer;
  RecordingDevice& device = harness.device();

  const std::vector<unsigned char> texels(std::size_t{2} * 2 * 4, 0xAB);
  const unsigned char* levels[] = {texels.data()};
  const u32 sizes[] = {static_cast<u32>(texels.size())};
  Direct3DTexture8* texture = nullptr;
  ASSERT_EQ(renderer.AddResource(
                DeviceResource::Texture(&texture, 2, 2, 1, 0, d3d::kFormatA8R8G8B8, levels, sizes)),
            1);
  const unsigned char vertices[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  Direct3DVertexBuffer8* vertexBuffer = nullptr;
  // The buffer holds 16 bytes but only 8 come with data, so the rebuild locks 8 and the check
  // below compares just those.
  ASSERT_EQ(renderer.AddResource(DeviceResource::VertexBuffer(&vertexBuffer, 16, 0x42, true, vertices, 8)),
            1);
  const unsigned char indexes[4] = {0, 0, 1, 0};
  Direct3DIndexBuffer8* indexBuffer = nullptr;
  ASSERT_EQ(renderer.AddResource(DeviceResource::IndexBuffer(&indexBuffer, 4, 101, indexes, 4)), 1);
  // Binding the texture shows that the reset clears the binding too.
  TextureObject textureObject{0, 0, 0, reinterpret_cast<Direct3DBaseTexture8**>(&texture)};
  Material material{&textureObject, 0};
  renderer.BindMaterial(&material, 0);
  harness.log.clear();

  ASSERT_EQ(renderer.ResetDevice(), 1);
  // The batch buffer is released first, then the registered resources in the order they were
  // added, all before Reset.
  CallLog expected{"GetTransform(VIEW)", "GetTransform(PROJECTION)", "vb#1.Release()", "tex#1.Release()",
                   "vb#2.Release()",     "ib#1.Release()",           "Reset(800x600)"};
  expected += DefaultStateCalls();
  // The rebuild follows the same order. The texture is made in the default pool as tex#3, its
  // texels are written to a temporary tex#4 in system memory, UpdateTexture copies them across,
  // and the temporary is released. The first build used tex#1 and tex#2 in the same way, hence the
  // numbers.
  expected += {"CreateVertexBuffer(28000, 0x00000208, 0x00000144, 0)",
               "CreateTexture(2, 2, 1, 0, 21, 0)",
               "CreateTexture(2, 2, 1, 0, 21, 2)",
               "tex#4.LockRect(0, 0x00000000)",
               "tex#4.UnlockRect(0)",
               "UpdateTexture(tex#4, tex#3)",
               "tex#4.Release()",
               "CreateVertexBuffer(16, 0x00000208, 0x00000042, 0)",
               "vb#4.Lock(0, 8, 0x00002800)",
               "vb#4.Unlock()",
               "CreateIndexBuffer(4, 0x00000028, 101, 0)",
               "ib#2.Lock(0, 4, 0x00000800)",
               "ib#2.Unlock()",
               "SetTexture(0, none)"};
  expected.insert(expected.end(), std::begin(kFullClearPresentTwice), std::end(kFullClearPresentTwice));
  expected += {"SetTransform(VIEW, _11=1 _22=1 _33=1 _43=10 _44=1)",
               "SetTransform(PROJECTION, _11=2 _22=2 _33=1 _34=1 _43=-1)"};
  EXPECT_EQ(FirstDifference(harness.log, expected), "");
  EXPECT_EQ(RecordingDevice::NameOf(texture), "tex#3");
  EXPECT_EQ(RecordingDevice::NameOf(vertexBuffer), "vb#4");
  EXPECT_EQ(RecordingDevice::NameOf(indexBuffer), "ib#2");
  // The byte accessors count from 0 while the names count from 1, so index 2 is tex#3 and index 3
  // below is vb#4.
  EXPECT_EQ(device.TextureBytes(2), texels);
  EXPECT_EQ(std::vector<unsigned char>(device.VertexBufferBytes(3).begin(),
                                       device.VertexBufferBytes(3).begin() + 8),
            std::vector<unsigned char>(std::begin(vertices), std::end(vertices)));
  EXPECT_EQ(boundTexture, nullptr);

  harness.renderer.reset();
  // The records are gone; the objects in the slots stay their owners'.
  EXPECT_EQ(device.liveObjects(), 3);
  // The owners have to release these themselves, since destroying the renderer only drops its
  // records.
  texture->Release();
  vertexBuffer->Release();
  indexBuffer->Release();
  EXPECT_EQ(device.liveObjects(), 0);
  EXPECT_EQ(device.extraReleases(), 0);
}

// A requested rectangle is cut to the base viewport, 0, 0, 800, 600, and refused if nothing is
// left. {700, 500, 2000, 2000} is cut to right 800 and bottom 600, a size of 100x100; {900, 10,
// 1000, 20} lies wholly to the right and fails, as does a rectangle of zero width.
TEST(DeviceLifecycle, ViewportsAreLimitedToTheBaseViewportAndAppliedOnSelection) {
  struct Case {
    Viewport asked;
    i32 result;
    const char* applied;  // SetViewport line of SelectViewport(1), or none
  } cases[] = {
      {{100, 100, 100, 200}, 0, nullptr},
      {{10, 10, 110, 60}, 1, "SetViewport(10, 10, 100, 50, 0, 1)"},
      {{-50, -20, 900, 700}, 1, "SetViewport(0, 0, 800, 600, 0, 1)"},
      {{700, 500, 2000, 2000}, 1, "SetViewport(700, 500, 100, 100, 0, 1)"},
      {{900, 10, 1000, 20}, 0, nullptr},
  };
  for (const Case& c : cases) {
    DeviceHarness harness;
    harness.Ready();
    D3D8Renderer& renderer = *harness.renderer;
    EXPECT_EQ(renderer.AddViewport(c.asked.left, c.asked.top, c.asked.right, c.asked.bottom), c.result);
    // The first viewport added gets index 1 after the base. A refused one is not stored, so
    // selecting it fails too.
    EXPECT_EQ(renderer.SelectViewport(1), c.result);
    EXPECT_EQ(harness.log, c.applied == nullptr ? CallLog{} : CallLog{c.applied});
    // An index past either end is refused without touching lastError, which is still 0 below.
    EXPECT_EQ(renderer.SelectViewport(2), 0);
    EXPECT_EQ(renderer.SelectViewport(-1), 0);
    EXPECT_EQ(renderer.lastError, 0);
  }
}

// A failed SetViewport leaves its code, 210, in lastError; a failed BeginScene shows only in the
// return value.
TEST(DeviceLifecycle, FailingDeviceCallsAreReportedByTheirOperation) {
  struct Case {
    const char* name;
    std::function<void(DeviceScript&)> fail;
    std::function<i32(D3D8Renderer&)> operation;
    i32 lastError;
    i32 deviceUsable;
  } cases[] = {
      {"SetViewport", [](DeviceScript& s) { s.setViewport = d3d::kInvalidCall; },
       [](D3D8Renderer& r) { return r.SelectViewport(0); }, 210, 1},
      // A failed BeginScene fails the frame; the device stays usable.
      {"BeginScene", [](DeviceScript& s) { s.beginScene = d3d::kInvalidCall; },
       [](D3D8Renderer& r) { return r.BeginFrame(1); }, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceHarness harness;
    harness.Ready();
    // The failure is installed after Ready(), so that the set-up itself succeeds.
    c.fail(harness.device().script);
    EXPECT_EQ(c.operation(*harness.renderer), 0);
    EXPECT_EQ(harness.renderer->lastError, c.lastError);
    EXPECT_EQ(harness.renderer->deviceUsable, c.deviceUsable);
  }
}

TEST(DeviceLifecycle, MoveWindowViewportMovesTheBaseRectangleOnlyInAWindow) {
  DeviceHarness harness;
  // Set before Ready(), because Init takes the base viewport from this rectangle.
  harness.windows.clientRect = {0, 0, 640, 480};
  harness.Ready();
  D3D8Renderer& renderer = *harness.renderer;
  // Moves the rectangle and keeps its size: 50 + 640 = 690 and 40 + 480 = 520. Only the stored
  // viewport changes; no device call is made.
  EXPECT_EQ(renderer.MoveWindowViewport(50, 40), 1);
  const Viewport* base = renderer.viewports.At(0);
  EXPECT_EQ((std::vector<i32>{base->left, base->top, base->right, base->bottom}),
            (std::vector<i32>{50, 40, 690, 520}));
  EXPECT_TRUE(harness.log.empty());
  renderer.selected.fullScreen = 1;
  EXPECT_EQ(renderer.MoveWindowViewport(0, 0), 0);
}

}  // namespace
}  // namespace engine
