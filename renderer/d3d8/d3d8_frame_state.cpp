// Frames (begin with the lost-device path, end with the 50-frame statistics),
// transforms and cameras, and the fixed-function state operations.
#include <cstdint>
#include <cstring>

#include "renderer/d3d8/d3d8_renderer.h"

namespace engine {
namespace {

constexpr u32 kStatisticsWindowFrames = 50;
// Each frame's share of a window, 1/50 = 0.02: frames per second are
// 1000 ms / (the window's milliseconds per frame).
constexpr double kFrameShareOfWindow = 1.0 / kStatisticsWindowFrames;

// Render states take 32-bit integers, so float settings travel as their raw bits: 1.0f is sent as
// 0x3F800000, not as 1.
u32 FloatBits(f32 value) {
  u32 bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The same alpha byte in all four bytes: alpha × 255, truncated; alphas
// outside 0 .. 1 (and NaN) are held to that range so the bytes never overlap.
u32 TextureFactor(f32 alpha) {
  // 0.5 gives 127.5, truncated to 127, and so 0x7F7F7F7F. NaN fails both comparisons and becomes
  // 0. The range is tested before the cast because converting an out-of-range float to an integer
  // is undefined.
  const f32 scaled = alpha * 255.0f;
  const u32 a = scaled >= 255.0f ? 255u : scaled > 0.0f ? static_cast<u32>(scaled) : 0u;
  return a | a << 8 | a << 16 | a << 24;
}

}  // namespace

// Returns 1 only with a scene open. A lost device must first be resettable and then be reset
// completely; otherwise the frame is refused and the next call starts over from the same checks.
i32 D3D8Renderer::BeginFrame(i32 clear) {
  const bool lost = IsDeviceLost() != 0;
  // Cleared before the recovery is tried, so after an early return EndFrame sees 0 and does
  // nothing.
  deviceUsable = lost ? 0 : 1;
  if (lost) {
    if (IsDeviceResettable() == 0) return 0;
    if (ResetDevice() == 0) return 0;
  } else if (batchVertexBuffer == nullptr) {
    // A reset that failed after Reset itself worked left no batch buffer and a
    // device that no longer reports lost: try again here. While it stays
    // missing the frame runs and the batch refuses.
    CreateBatchVertexBuffer();
  }
  // Per-frame counts restart only once the frame goes ahead. EndFrame adds frameItemCount to the
  // window total.
  lineVertexCount = 0;
  frameItemCount = 0;
  spareFrameCount = 0;
  // Without a full clear the old picture stays, but depth is still cleared so that last frame's
  // depths do not hide new geometry.
  if (clear != 0) {
    ClearAll();
  } else {
    ClearDepth();
  }
  return device->BeginScene() >= 0 ? 1 : 0;
}

// Clears to 1.0, the far end of the depth range. The stencil flag is added only for a format that
// has stencil, since Direct3D fails the whole Clear when asked for a stencil that does not exist.
void D3D8Renderer::ClearDepth() {
  if (device == nullptr) return;
  device->Clear(d3d::kClearZBuffer | StencilClearFlag(), 0, 1.0f, 0);
}

// Closes the scene, updates the statistics at every fiftieth frame and presents. It returns 0
// without any device call when the device is unusable.
i32 D3D8Renderer::EndFrame() {
  if (deviceUsable == 0) return 0;
  device->EndScene();
  ++frameCounter;
  windowItemCount += frameItemCount;
  if (frameCounter >= kStatisticsWindowFrames) {
    const u32 now = windowClock.TimeGetTime();
    // Unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFFF0 to 0x10
    // is 32 ms.
    const u32 elapsed = now - windowStartTime;
    // A window that closes within the same millisecond keeps the last figures.
    if (elapsed != 0) {
      // Fifty frames in 1000 ms give 0.02 * 1000 = 20 ms per frame, so 1000 / 20 = 50 frames per
      // second. The product is 64-bit in the next figure because a count above about two million
      // times 1000 would overflow 32 bits.
      framesPerSecond = static_cast<f32>(1000.0 / (kFrameShareOfWindow * elapsed));
      itemsPerSecond = static_cast<i32>(static_cast<std::int64_t>(windowItemCount) * 1000 /
                                        static_cast<std::int64_t>(elapsed));
    }
    // A new window starts even if the figures were kept, so frames are not counted in two windows.
    frameCounter = 0;
    windowItemCount = 0;
    windowStartTime = now;
  }
  device->Present();
  return 1;
}

// Needs only a device, whereas the camera calls below also require it to be usable.
i32 D3D8Renderer::SetWorldMatrix(const Matrix4* matrix) {
  if (matrix == nullptr || device == nullptr) return 0;
  return device->SetTransform(d3d::kTransformWorld, matrix) >= 0 ? 1 : 0;
}

i32 D3D8Renderer::GetWorldMatrix(Matrix4* matrix) {
  if (matrix == nullptr || device == nullptr) return 0;
  // Read into a local first, so the caller's matrix is untouched when the device call fails.
  Matrix4 read{};
  if (device->GetTransform(d3d::kTransformWorld, &read) != d3d::kOk) return 0;
  *matrix = read;
  return 1;
}

// Returns 1 once both matrices have been sent. The two single-matrix calls below return the
// device's own answer instead.
i32 D3D8Renderer::SetCamera(const Camera* camera, u32) {
  if (camera == nullptr || deviceUsable == 0) return 0;
  device->SetTransform(d3d::kTransformView, &camera->view);
  device->SetTransform(d3d::kTransformProjection, &camera->projection);
  return 1;
}

i32 D3D8Renderer::SetViewFromCamera(const Camera* camera, u32) {
  if (camera == nullptr || deviceUsable == 0) return 0;
  return device->SetTransform(d3d::kTransformView, &camera->view) == d3d::kOk ? 1 : 0;
}

i32 D3D8Renderer::SetProjectionFromCamera(const Camera* camera, u32) {
  if (camera == nullptr || deviceUsable == 0) return 0;
  return device->SetTransform(d3d::kTransformProjection, &camera->projection) == d3d::kOk ? 1 : 0;
}

i32 D3D8Renderer::GetViewMatrix(Matrix4* matrix) {
  if (matrix == nullptr || device == nullptr || deviceUsable == 0) return 0;
  Matrix4 read{};
  if (device->GetTransform(d3d::kTransformView, &read) != d3d::kOk) return 0;
  *matrix = read;
  return 1;
}

i32 D3D8Renderer::GetProjectionMatrix(Matrix4* matrix) {
  if (matrix == nullptr || device == nullptr || deviceUsable == 0) return 0;
  Matrix4 read{};
  if (device->GetTransform(d3d::kTransformProjection, &read) != d3d::kOk) return 0;
  *matrix = read;
  return 1;
}

// The caller has to make sure that device is not null. Code that changes one of these states by
// another route must update the cache as well, or a later call here may be skipped although the
// device holds another value.
void D3D8Renderer::SetCachedState(u32 state, i32& cache, i32 value) {
  if (cache == value) return;
  device->SetRenderState(state, static_cast<u32>(value));
  cache = value;
}

// Returns 1 even when the cache made the device call unnecessary. The value is compared as given,
// so 1 and 2 count as different states.
i32 D3D8Renderer::SetCachedToggle(u32 state, i32& cache, i32 on) {
  if (device == nullptr) return 0;
  SetCachedState(state, cache, on);
  return 1;
}

i32 D3D8Renderer::EnableAlphaTest(i32 on) {
  return SetCachedToggle(d3d::kRsAlphaTestEnable, alphaTestState, on);
}

i32 D3D8Renderer::EnableDepthWrite(i32 on) {
  return SetCachedToggle(d3d::kRsZWriteEnable, depthWriteState, on);
}

i32 D3D8Renderer::EnableAlphaBlend(i32 on) {
  return SetCachedToggle(d3d::kRsAlphaBlendEnable, alphaBlendState, on);
}

i32 D3D8Renderer::SetFillMode(i32 mode) {
  if (device == nullptr) return 0;
  // Only 0 and 1 are special; any other mode gives solid fill.
  const u32 fill = mode == 1 ? d3d::kFillWireframe : mode == 0 ? d3d::kFillPoint : d3d::kFillSolid;
  device->SetRenderState(d3d::kRsFillMode, fill);
  return 1;
}

i32 D3D8Renderer::SetTextureFiltering(i32 linear) {
  // Stored before the device check, so the choice is remembered even when 0 is returned.
  linearFiltering = linear;
  if (device == nullptr) return 0;
  const u32 filter = linear != 0 ? d3d::kTexFilterLinear : d3d::kTexFilterPoint;
  for (u32 stage = 0; stage < 3; ++stage) {
    device->SetTextureStageState(stage, d3d::kTssMagFilter, filter);
    device->SetTextureStageState(stage, d3d::kTssMinFilter, filter);
  }
  return 1;
}

// Mirroring reverses the winding of triangles, so the culled side has to swap as well or the front
// faces would vanish. Which side that is depends on cullConvention; with values other than 1 and 2
// no cull mode is sent.
void D3D8Renderer::SetMirrored(i32 on) {
  if (on == mirrored) return;
  mirrored = on;
  if (device == nullptr) return;
  if (cullConvention == 1) {
    device->SetRenderState(d3d::kRsCullMode, on != 0 ? d3d::kCullClockwise : d3d::kCullCounterClockwise);
  } else if (cullConvention == 2) {
    device->SetRenderState(d3d::kRsCullMode, on != 0 ? d3d::kCullCounterClockwise : d3d::kCullClockwise);
  }
}

// Null switches fog off. Otherwise a mode outside 1 to 3 is sent as none, while the fog switch,
// colour and distances are still set.
void D3D8Renderer::SetFog(const FogParams* fog) {
  if (device == nullptr || deviceUsable == 0) return;
  if (fog == nullptr) {
    device->SetRenderState(d3d::kRsFogEnable, 0);
    fogEnabled = 0;
    return;
  }
  fogEnabled = 1;
  const u32 mode = fog->mode >= 1 && fog->mode <= 3 ? static_cast<u32>(fog->mode) : d3d::kFogNone;
  device->SetRenderState(d3d::kRsFogEnable, 1);
  device->SetRenderState(d3d::kRsFogColor, fog->colour);
  device->SetRenderState(d3d::kRsFogStart, FloatBits(fog->start));
  device->SetRenderState(d3d::kRsFogEnd, FloatBits(fog->end));
  device->SetRenderState(d3d::kRsFogDensity, FloatBits(fog->density));
  // Fog is computed either per pixel from the table mode or per vertex. The unused one is set to
  // none first, so the two are not active together. Range fog applies to vertex fog only.
  if (fog->pixelFog != 0) {
    device->SetRenderState(d3d::kRsFogVertexMode, d3d::kFogNone);
    device->SetRenderState(d3d::kRsFogTableMode, mode);
  } else {
    device->SetRenderState(d3d::kRsFogTableMode, d3d::kFogNone);
    device->SetRenderState(d3d::kRsFogVertexMode, mode);
    device->SetRenderState(d3d::kRsRangeFogEnable, static_cast<u32>(fog->rangeFog));
  }
}

// Flips just the switch; the colour, distances and modes on the device stay as they were.
void D3D8Renderer::EnableFog(i32 on) {
  if (device == nullptr) return;
  device->SetRenderState(d3d::kRsFogEnable, on != 0 ? 1 : 0);
}

// Ambient reflection comes from the vertex colour, the other terms from the material. Switching
// lighting on also sets ambient light to white, so SetAmbientColour has to be called afterwards to
// have an effect.
i32 D3D8Renderer::EnableLighting(i32 on) {
  if (device == nullptr) return 0;
  if (on == 0) {
    device->SetRenderState(d3d::kRsLighting, 0);
    return 1;
  }
  device->SetRenderState(d3d::kRsLighting, 1);
  device->SetRenderState(d3d::kRsAmbient, 0x00FFFFFFu);
  device->SetRenderState(d3d::kRsColorVertex, 1);
  device->SetRenderState(d3d::kRsAmbientMaterialSource, d3d::kMaterialSourceColor1);
  device->SetRenderState(d3d::kRsDiffuseMaterialSource, d3d::kMaterialSourceMaterial);
  device->SetRenderState(d3d::kRsSpecularMaterialSource, d3d::kMaterialSourceMaterial);
  device->SetRenderState(d3d::kRsEmissiveMaterialSource, d3d::kMaterialSourceMaterial);
  return 1;
}

void D3D8Renderer::SetAmbientColour(u32 colour) {
  if (device == nullptr) return;
  // The mask drops the top byte: 0xFF102030 is sent as 0x00102030.
  device->SetRenderState(d3d::kRsAmbient, colour & 0x00FFFFFFu);
}

// When on, stage 0 multiplies the texture's alpha by the texture factor; when off, it passes the
// texture's alpha through unchanged.
void D3D8Renderer::EnableGlobalAlpha(i32 on) {
  globalAlphaEnabled = on;
  if (device == nullptr) return;
  if (on != 0) {
    device->SetRenderState(d3d::kRsTextureFactor, TextureFactor(globalAlpha));
    device->SetTextureStageState(0, d3d::kTssAlphaOp, d3d::kTopModulate);
    device->SetTextureStageState(0, d3d::kTssAlphaArg1, d3d::kTaTexture);
    device->SetTextureStageState(0, d3d::kTssAlphaArg2, d3d::kTaTFactor);
  } else {
    device->SetTextureStageState(0, d3d::kTssAlphaOp, d3d::kTopSelectArg1);
    device->SetTextureStageState(0, d3d::kTssAlphaArg1, d3d::kTaTexture);
  }
}

void D3D8Renderer::SetGlobalAlpha(f32 alpha) {
  // Kept even without a device, because EnableGlobalAlpha sends the stored value again when it is
  // switched on.
  globalAlpha = alpha;
  if (device == nullptr) return;
  device->SetRenderState(d3d::kRsTextureFactor, TextureFactor(alpha));
}

u32 D3D8Renderer::GetAvailableTextureMemory() {
  // Without a device the answer is 0, the same as no free memory.
  return device == nullptr ? 0 : device->GetAvailableTextureMem();
}

}  // namespace engine
