#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "filelayer/testing/test_support.h"
#include "renderer/testing/device_harness.h"

namespace engine {
namespace {

using Bytes = std::vector<unsigned char>;

// A screen whose pixel at (x, y) is B = x, G = y, R = 0x80, A = 0xFF.
void ScriptScreen(DeviceScript& script, u32 width, u32 height) {
  script.frontWidth = width;
  script.frontHeight = height;
  script.frontBuffer.resize(static_cast<std::size_t>(width) * height * 4);
  for (u32 y = 0; y < height; ++y) {
    for (u32 x = 0; x < width; ++x) {
      unsigned char* p = &script.frontBuffer[(std::size_t{y} * width + x) * 4];
      p[0] = static_cast<unsigned char>(x);
      p[1] = static_cast<unsigned char>(y);
      p[2] = 0x80;
      p[3] = 0xFF;
    }
  }
}

TEST(Capture, FullScreenFrontBufferComesBottomRowFirst) {
  DeviceHarness harness;
  harness.renderer->selected.fullScreen = 1;
  harness.renderer->selected.width = 4;
  harness.renderer->selected.height = 2;
  harness.Ready();
  ScriptScreen(harness.device().script, 4, 2);
  Bytes pixels(24, 0xEE);
  ASSERT_EQ(harness.renderer->CaptureFrontBuffer(pixels.data()), 1);
  EXPECT_EQ(pixels, (Bytes{0, 1, 0x80, 1, 1, 0x80, 2, 1, 0x80, 3, 1, 0x80,     // bottom row
                           0, 0, 0x80, 1, 0, 0x80, 2, 0, 0x80, 3, 0, 0x80}));  // top row
  EXPECT_EQ(harness.log,
            (CallLog{"CreateImageSurface(4, 2, 21)", "GetFrontBuffer(surface#1)",
                     "surface#1.LockRect(0x00000010)", "surface#1.UnlockRect()", "surface#1.Release()"}));
}

TEST(Capture, WindowedFrontBufferReadsTheClientAreaAndBlackensWhatLiesOffTheScreen) {
  DeviceHarness harness;
  harness.renderer->selected.width = 8;  // the desktop
  harness.renderer->selected.height = 4;
  harness.windows.clientRect = {0, 0, 3, 2};
  harness.windows.screenX = 6;  // the client area reaches one column past the right edge
  harness.windows.screenY = 1;
  harness.Ready();
  ScriptScreen(harness.device().script, 8, 4);
  Bytes pixels(std::size_t{3} * 2 * 3, 0xEE);
  ASSERT_EQ(harness.renderer->CaptureFrontBuffer(pixels.data()), 1);
  EXPECT_EQ(pixels, (Bytes{6, 2, 0x80, 7, 2, 0x80, 0, 0, 0,     // screen row 2
                           6, 1, 0x80, 7, 1, 0x80, 0, 0, 0}));  // screen row 1
  EXPECT_EQ(LinesStartingWith(harness.log, "ClientToScreen"), CallLog{"ClientToScreen(0, 0)"});
}

// Fails one chosen call and passes everything else to the recording device.
class FailingFrontBuffer final : public ForwardingDevice {
 public:
  using ForwardingDevice::ForwardingDevice;
  HResult GetFrontBuffer(Direct3DSurface8*) override { return d3d::kInvalidCall; }
};

TEST(Capture, FailuresReleaseTheSurfaceAndLeaveTheBufferAlone) {
  struct Case {
    const char* name;
    bool failFrontBuffer;
    std::deque<HResult> surfaceLocks;
  } cases[] = {{"GetFrontBuffer fails", true, {}}, {"LockRect fails", false, {d3d::kInvalidCall}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceHarness harness;
    FailingFrontBuffer failing(harness.device());
    if (c.failFrontBuffer) harness.library.handOut = &failing;
    harness.Ready();
    harness.device().script.surfaceLock = c.surfaceLocks;
    Bytes pixels(std::size_t{800} * 600 * 4, 0xEE);  // room for either capture
    EXPECT_EQ(harness.renderer->CaptureFrontBuffer(pixels.data()), 0);
    EXPECT_EQ(pixels[0], 0xEE);
    EXPECT_EQ(harness.device().liveObjects(), 1);  // only the batch buffer
    EXPECT_EQ(harness.renderer->CaptureFrontBuffer(nullptr), 0);
    harness.device().script.surfaceLock = c.surfaceLocks;
    harness.device().script.backBuffer.assign(std::size_t{800} * 600 * 4, 0x11);
    harness.device().script.backPitch = 800 * 4;
    EXPECT_EQ(harness.renderer->CaptureBackBuffer(pixels.data()), c.surfaceLocks.empty() ? 1 : 0);
    EXPECT_EQ(harness.device().liveObjects(), 1);
    // The renderer releases the device it was handed; that may be `failing`,
    // which goes out of scope before the harness.
    harness.renderer.reset();
  }
}

TEST(Capture, BackBufferRowsNeverReadPastThePitch) {
  struct Case {
    const char* name;
    i32 pitch;  // bytes per row of the back buffer
    Bytes expectedBottomRow;
  } cases[] = {
      {"32-bit", 8, {9, 10, 11, 12, 13, 14, 15, 16}},
      {"16-bit", 4, {5, 6, 7, 8, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceHarness harness;
    harness.windows.clientRect = {0, 0, 2, 2};
    harness.Ready();
    DeviceScript& script = harness.device().script;
    script.backPitch = c.pitch;
    script.backBuffer.resize(static_cast<std::size_t>(c.pitch) * 2);
    for (std::size_t i = 0; i < script.backBuffer.size(); ++i)
      script.backBuffer[i] = static_cast<unsigned char>(i + 1);
    Bytes pixels(16, 0xEE);
    ASSERT_EQ(harness.renderer->CaptureBackBuffer(pixels.data()), 1);
    // Output row 0 is the picture's bottom row, which is the surface's second row.
    const Bytes bottom(pixels.begin(), pixels.begin() + 8);
    EXPECT_EQ(bottom, c.expectedBottomRow);
  }
}

TEST(Capture, ScreenshotSavesTheClientAreaOrNothing) {
  testsupport::TempDirectory directory;
  {
    DeviceHarness harness;
    harness.renderer->selected.width = 4;
    harness.renderer->selected.height = 2;
    harness.windows.clientRect = {0, 0, 4, 2};
    harness.Ready();
    ScriptScreen(harness.device().script, 4, 2);
    const std::string path = directory.Path("shot.bmp");
    ASSERT_EQ(harness.renderer->SaveScreenshot(path.c_str()), 1);
    const std::vector<uint8_t> file = testsupport::ReadBytes(path);
    ASSERT_EQ(file.size(), 54u + 2 * 12);
    // The file's first row is the bottom of the picture: screen row 1.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54, file.begin() + 60),
              (std::vector<uint8_t>{0, 1, 0x80, 1, 1, 0x80}));
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 66, file.begin() + 69), (std::vector<uint8_t>{0, 0, 0x80}));
  }
  {
    DeviceHarness harness;
    harness.Ready();
    harness.device().script.getFrontBuffer = {d3d::kInvalidCall};
    const std::string path = directory.Path("failed.bmp");
    EXPECT_EQ(harness.renderer->SaveScreenshot(path.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

}  // namespace
}  // namespace engine
