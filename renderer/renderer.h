// The engine's abstract renderer: 67 virtual operations in a fixed slot order
// (the destructor is slot 0), the state every renderer carries, and the
// operations the base class implements for all renderers: device selection
// and the normalized-coordinate drawing variants.
//
// Threads: a renderer is used from one thread, the one that made its window
// and device, as the engine does. Nothing in it is locked; its lists
// (descriptions, viewports, device resources) keep one walking cursor each,
// so even two walks on one thread must not interleave.
#pragma once

#include <duskrun/base/owned_list.h>
#include <duskrun/renderer/renderer_types.h>

// windows.h defines DrawText as a macro; keep the slot's own name in every
// translation unit, whatever it included before.
#pragma push_macro("DrawText")
#undef DrawText

namespace engine {

using DescriptionList = OwnedList<DeviceDescription, ListOwnership::kPlainRecords>;
using ViewportList = OwnedList<Viewport, ListOwnership::kPlainRecords>;

// Codes kept in Renderer::lastError (texts: renderer_error_text.h).
inline constexpr i32 kErrorNone = 0;
inline constexpr i32 kErrorViewport = 210;  // the device refused a viewport

class Renderer {
 public:
  Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Slots in interface order. Without a device behind them the base operations
  // return 0 (or do nothing), unless a comment says otherwise.
  /*  0 */ virtual ~Renderer();
  /*  1 */ virtual i32 EnumerateDevices(i32 minWidth, i32 minHeight, i32 minDepthBits, i32 minStencilBits,
                                        u32 options);  // base: empties descriptions
  /*  2 */ virtual i32 SelectDefaultDevice();
  /*  3 */ virtual i32 SelectDevice(const char* text);
  /*  4 */ virtual i32 Init(WindowHandle window);
  /*  5 */ virtual i32 Shutdown();
  /*  6 */ virtual i32 MoveWindowViewport(i32 x, i32 y);
  /*  7 */ virtual i32 IsWindowed();
  /*  8 */ virtual i32 IsDeviceLost();
  /*  9 */ virtual i32 IsDeviceResettable();
  /* 10 */ virtual i32 ResetDevice();  // base: 1
  /* 11 */ virtual i32 CaptureFrontBuffer(unsigned char* pixels);
  /* 12 */ virtual i32 CaptureBackBuffer(unsigned char* pixels);
  /* 13 */ virtual i32 ReservedSlot13(u32, u32, u32, u32, u32);
  /* 14 */ virtual i32 SaveScreenshot(const char* path);
  /* 15 */ virtual i32 AddViewport(i32 left, i32 top, i32 right, i32 bottom);
  /* 16 */ virtual i32 SelectViewport(i32 index);
  /* 17 */ virtual i32 ReservedSlot17();
  /* 18 */ virtual i32 ReservedSlot18();
  /* 19 */ virtual i32 ReservedSlot19();
  /* 20 */ virtual u32 GetAvailableTextureMemory();
  /* 21 */ virtual i32 EnableLighting(i32 on);
  /* 22 */ virtual void SetAmbientColour(u32 colour);
  /* 23 */ virtual void SetFog(const FogParams* fog);
  /* 24 */ virtual void EnableFog(i32 on);
  /* 25 */ virtual i32 DrawText(i32 x, i32 y, const char* text, u32 colour);
  /* 26 */ virtual i32 DrawTextNormalized(f32 fx, f32 fy, const char* text, u32 colour);
  /* 27 */ virtual i32 BeginFrame(i32 clear);
  /* 28 */ virtual i32 BeginBatch();  // base: 1
  /* 29 */ virtual i32 FlushBatch();  // base: 1
  /* 30 */ virtual i32 EndFrame();
  /* 31 */ virtual void ClearDepth();
  /* 32 */ virtual i32 SetWorldMatrix(const Matrix4* matrix);
  /* 33 */ virtual i32 GetWorldMatrix(Matrix4* matrix);
  /* 34 */ virtual void BindMaterial(const Material* material, u32 flags);
  /* 35 */ virtual i32 SetCamera(const Camera* camera, u32 unused);
  /* 36 */ virtual i32 SetViewFromCamera(const Camera* camera, u32 unused);
  /* 37 */ virtual i32 SetProjectionFromCamera(const Camera* camera, u32 unused);
  /* 38 */ virtual i32 GetViewMatrix(Matrix4* matrix);
  /* 39 */ virtual i32 GetProjectionMatrix(Matrix4* matrix);
  /* 40 */ virtual i32 DrawLineStrip(const Vector3* points, u32 count, i32 closed, u32 colour);
  /* 41 */ virtual i32 ReservedSlot41(u32, u32, u32);
  /* 42 */ virtual i32 FillTriangle(const Triangle* triangle, u32 argument);
  /* 43 */ virtual i32 DrawLine(i32 x1, i32 y1, i32 x2, i32 y2, u32 colour);
  /* 44 */ virtual i32 FillRect(i32 x1, i32 y1, i32 x2, i32 y2, u32 colour);
  /* 45 */ virtual i32 DrawQuadGradient(const Quad* quad, f32 tu1, f32 tv1, f32 tu2, f32 tv2,
                                        const u32* colours, const Material* material);
  /* 46 */ virtual i32 DrawQuad(const Quad* quad, f32 tu1, f32 tv1, f32 tu2, f32 tv2, u32 colour,
                                const Material* material);
  /* 47 */ virtual i32 FillQuad(const Quad* quad, u32 argument1, u32 argument2);
  /* 48 */ virtual i32 DrawImage(i32 x1, i32 y1, i32 x2, i32 y2, f32 tu1, f32 tv1, f32 tu2, f32 tv2,
                                 u32 colour, const Material* material);
  /* 49 */ virtual i32 DrawImageGradient(i32 x1, i32 y1, i32 x2, i32 y2, f32 tu1, f32 tv1, f32 tu2, f32 tv2,
                                         const u32* colours, const Material* material);
  /* 50 */ virtual i32 DrawImageWhole(i32 x1, i32 y1, i32 x2, i32 y2, u32 colour, const Material* material);
  /* 51 */ virtual i32 DrawImagePixelExact(i32 x1, i32 y1, i32 x2, i32 y2, f32 tu1, f32 tv1, f32 tu2, f32 tv2,
                                           u32 colour, const Material* material);
  /* 52 */ virtual i32 FillTriangleNormalized(const Triangle* triangle, u32 argument);
  /* 53 */ virtual i32 DrawLineNormalized(f32 fx1, f32 fy1, f32 fx2, f32 fy2, u32 colour);
  /* 54 */ virtual i32 FillRectNormalized(f32 fx1, f32 fy1, f32 fx2, f32 fy2, u32 colour);
  /* 55 */ virtual i32 FillQuadNormalized(const Quad* quad, u32 argument1, u32 argument2);
  /* 56 */ virtual i32 DrawImageNormalized(f32 fx1, f32 fy1, f32 fx2, f32 fy2, f32 tu1, f32 tv1, f32 tu2,
                                           f32 tv2, u32 colour, const Material* material);
  /* 57 */ virtual i32 DrawImageWholeNormalized(f32 fx1, f32 fy1, f32 fx2, f32 fy2, u32 colour,
                                                const Material* material);
  /* 58 */ virtual i32 DrawImagePixelExactNormalized(f32 fx1, f32 fy1, f32 fx2, f32 fy2, f32 tu1, f32 tv1,
                                                     f32 tu2, f32 tv2, u32 colour, const Material* material);
  /* 59 */ virtual i32 SetFillMode(i32 mode);
  /* 60 */ virtual i32 SetTextureFiltering(i32 linear);  // base: stores linearFiltering, returns 0
  /* 61 */ virtual i32 EnableAlphaTest(i32 on);
  /* 62 */ virtual i32 EnableDepthWrite(i32 on);
  /* 63 */ virtual i32 EnableAlphaBlend(i32 on);
  /* 64 */ virtual void SetMirrored(i32 on);  // base: stores mirrored
  /* 65 */ virtual void EnableGlobalAlpha(i32 on);
  /* 66 */ virtual void SetGlobalAlpha(f32 alpha);

  // Returns the per-device state to its construction values; descriptions,
  // selected and linearFiltering stay as they are.
  void ResetState();

  DescriptionList descriptions;  // result of the last EnumerateDevices
  DeviceDescription selected{};  // configuration the device is created from
  i32 fogEnabled = 0;
  i32 stencilBits = 0;  // stencil bits of the device's depth-stencil format
  i32 deviceUsable = 0;
  i32 globalAlphaEnabled = 0;
  f32 globalAlpha = 1.0f;
  i32 lastError = 0;       // 210 after a failed viewport operation
  ViewportList viewports;  // the first entry is the base viewport
  i32 screenWidth = 0;     // base viewport size in pixels
  i32 screenHeight = 0;
  u32 enumOptions = 0;  // options of the last EnumerateDevices
  u32 clearColour = 0;
  i32 linearFiltering = 0;  // set by SetTextureFiltering at device creation
  i32 mirrored = 0;
  const Font* currentFont = nullptr;  // font used by DrawText; the user's
  u32 frameCounter = 0;
  u32 windowStartTime = 0;
  f32 framesPerSecond = 0.0f;
  i32 itemsPerSecond = 0;
  i32 lineVertexCount = 0;
  i32 frameItemCount = 0;
  i32 windowItemCount = 0;
  i32 spareFrameCount =
      0;  // a per-frame counter left to the host: BeginFrame sets it to 0, nothing here counts

 private:
  i32 PixelX(f32 fraction) const;
  i32 PixelY(f32 fraction) const;
};

}  // namespace engine

#pragma pop_macro("DrawText")
