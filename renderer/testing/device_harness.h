// A D3D8Renderer over the recording device and a scripted window clock, with
// a windowed description selected, for the renderer's device tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "renderer/d3d8/d3d8_renderer.h"
#include "renderer/testing/call_log.h"
#include "renderer/testing/recording_device.h"

namespace engine {

// The window handle the tests pass to Init; never dereferenced.
inline WindowHandle TestWindow() {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): a made-up handle, as Win32 hands them out.
  return reinterpret_cast<WindowHandle>(static_cast<std::uintptr_t>(0x1234));
}

// A windowed hardware description on a 1024 x 768 X8R8G8B8 desktop.
inline DeviceDescription WindowedDescription(u32 depthStencilFormat) {
  DeviceDescription description{};
  std::snprintf(description.text, sizeof description.text, "Card [TnL HAL] - Windowed");
  description.width = 1024;
  description.height = 768;
  description.bitsPerPixel = 32;
  description.adapter = 0;
  description.deviceType = d3d::kDeviceHardware;
  description.behaviourFlags = d3d::kHardwareVertexProcessing;
  description.displayFormat = d3d::kFormatX8R8G8B8;
  description.depthStencilFormat = depthStencilFormat;
  return description;
}

struct DeviceHarness {
  explicit DeviceHarness(u32 depthStencilFormat = d3d::kFormatD16) {
    // The last binding is program-wide: every test starts with nothing bound.
    boundMaterial = nullptr;
    boundTexture = nullptr;
    renderer = std::make_unique<D3D8Renderer>(library, windows);
    renderer->selected = WindowedDescription(depthStencilFormat);
  }

  // Init for the test window; the log then starts empty.
  void Ready() {
    ASSERT_EQ(renderer->Init(TestWindow()), 1);
    log.clear();
  }

  RecordingDevice& device() { return library.device; }

  CallLog log;
  RecordingDirect3D8Library library{log};
  ScriptedWindowClock windows{log};
  std::unique_ptr<D3D8Renderer> renderer;
};

// What ApplyDefaultStates sends, in order, with culling turned off.
inline CallLog DefaultStateCalls() {
  return {"SetRenderState(EDGEANTIALIAS, 0)",      "SetRenderState(DITHERENABLE, 0)",
          "SetRenderState(SPECULARENABLE, 0)",     "SetRenderState(ALPHAFUNC, 5)",
          "SetRenderState(ALPHAREF, 128)",         "SetRenderState(LOCALVIEWER, 0)",
          "SetRenderState(FILLMODE, 3)",           "SetTextureStageState(0, MAGFILTER, 2)",
          "SetTextureStageState(0, MINFILTER, 2)", "SetTextureStageState(1, MAGFILTER, 2)",
          "SetTextureStageState(1, MINFILTER, 2)", "SetTextureStageState(2, MAGFILTER, 2)",
          "SetTextureStageState(2, MINFILTER, 2)", "SetRenderState(ZENABLE, 1)",
          "SetRenderState(ZWRITEENABLE, 1)",       "SetRenderState(ALPHABLENDENABLE, 0)",
          "SetRenderState(ALPHATESTENABLE, 0)",    "SetRenderState(DESTBLEND, 6)",
          "SetRenderState(SRCBLEND, 5)",           "SetTextureStageState(0, MIPFILTER, 0)",
          "SetRenderState(LIGHTING, 0)",           "SetRenderState(AMBIENT, 4294967295)",
          "SetRenderState(COLORVERTEX, 1)",        "SetRenderState(CULLMODE, 1)"};
}

// Appends the lines of more to calls.
inline CallLog& operator+=(CallLog& calls, const CallLog& more) {
  calls.insert(calls.end(), more.begin(), more.end());
  return calls;
}

}  // namespace engine
