// The renderer's view of a Direct3D 8 device and the objects it creates: only
// the operations the renderer calls, with Direct3D 8's own numbers for every
// code so that values pass to and from the platform unchanged. The real
// implementation (direct3d8_device_windows.cpp) checks each code against the
// SDK header at compile time; tests use the recording device
// (renderer/testing/recording_device.h).
//
// Every object is reference-counted: whoever receives one from a Create or Get
// operation holds one reference and gives it back with Release. Results are
// HRESULT codes (negative for failure); out pointers are left untouched on
// failure unless a comment says otherwise.
#pragma once

#include <cstdint>

#include <duskrun/renderer/d3d8/direct3d8.h>
#include <duskrun/renderer/renderer_types.h>

namespace engine {

namespace d3d {

inline constexpr HResult kDeviceLost = static_cast<HResult>(0x88760868u);
inline constexpr HResult kDeviceNotReset = static_cast<HResult>(0x88760869u);

// Render states (D3DRENDERSTATETYPE).
inline constexpr u32 kRsZEnable = 7;
inline constexpr u32 kRsFillMode = 8;
inline constexpr u32 kRsZWriteEnable = 14;
inline constexpr u32 kRsAlphaTestEnable = 15;
inline constexpr u32 kRsSrcBlend = 19;
inline constexpr u32 kRsDestBlend = 20;
inline constexpr u32 kRsCullMode = 22;
inline constexpr u32 kRsAlphaRef = 24;
inline constexpr u32 kRsAlphaFunc = 25;
inline constexpr u32 kRsDitherEnable = 26;
inline constexpr u32 kRsAlphaBlendEnable = 27;
inline constexpr u32 kRsFogEnable = 28;
inline constexpr u32 kRsSpecularEnable = 29;
inline constexpr u32 kRsFogColor = 34;
inline constexpr u32 kRsFogTableMode = 35;
inline constexpr u32 kRsFogStart = 36;
inline constexpr u32 kRsFogEnd = 37;
inline constexpr u32 kRsFogDensity = 38;
inline constexpr u32 kRsEdgeAntialias = 40;
inline constexpr u32 kRsRangeFogEnable = 48;
inline constexpr u32 kRsTextureFactor = 60;
inline constexpr u32 kRsLighting = 137;
inline constexpr u32 kRsAmbient = 139;
inline constexpr u32 kRsFogVertexMode = 140;
inline constexpr u32 kRsColorVertex = 141;
inline constexpr u32 kRsLocalViewer = 142;
inline constexpr u32 kRsDiffuseMaterialSource = 145;
inline constexpr u32 kRsSpecularMaterialSource = 146;
inline constexpr u32 kRsAmbientMaterialSource = 147;
inline constexpr u32 kRsEmissiveMaterialSource = 148;
inline constexpr u32 kRsBlendOp = 171;

// Texture stage states (D3DTEXTURESTAGESTATETYPE) and their values.
inline constexpr u32 kTssAlphaOp = 4;
inline constexpr u32 kTssAlphaArg1 = 5;
inline constexpr u32 kTssAlphaArg2 = 6;
inline constexpr u32 kTssMagFilter = 16;
inline constexpr u32 kTssMinFilter = 17;
inline constexpr u32 kTssMipFilter = 18;
inline constexpr u32 kTopSelectArg1 = 2;
inline constexpr u32 kTopModulate = 4;
inline constexpr u32 kTaDiffuse = 0;
inline constexpr u32 kTaTexture = 2;
inline constexpr u32 kTaTFactor = 3;
inline constexpr u32 kTexFilterNone = 0;
inline constexpr u32 kTexFilterPoint = 1;
inline constexpr u32 kTexFilterLinear = 2;

// Render-state values.
inline constexpr u32 kBlendOne = 2;
inline constexpr u32 kBlendInvSrcColor = 4;
inline constexpr u32 kBlendSrcAlpha = 5;
inline constexpr u32 kBlendInvSrcAlpha = 6;
inline constexpr u32 kBlendOpAdd = 1;
inline constexpr u32 kBlendOpRevSubtract = 3;
inline constexpr u32 kCmpGreater = 5;
inline constexpr u32 kCullNone = 1;
inline constexpr u32 kCullClockwise = 2;
inline constexpr u32 kCullCounterClockwise = 3;
inline constexpr u32 kFillPoint = 1;
inline constexpr u32 kFillWireframe = 2;
inline constexpr u32 kFillSolid = 3;
inline constexpr u32 kFogNone = 0;
inline constexpr u32 kFogExp = 1;
inline constexpr u32 kFogExp2 = 2;
inline constexpr u32 kFogLinear = 3;
inline constexpr u32 kMaterialSourceMaterial = 0;
inline constexpr u32 kMaterialSourceColor1 = 1;
inline constexpr u32 kZBufferTrue = 1;

// Transforms (D3DTRANSFORMSTATETYPE); world matrix 0 is 256.
inline constexpr u32 kTransformView = 2;
inline constexpr u32 kTransformProjection = 3;
inline constexpr u32 kTransformWorld = 256;

// Clear flags, lock flags, usages, pools, vertex formats, primitive types.
inline constexpr u32 kClearTarget = 1;
inline constexpr u32 kClearZBuffer = 2;
inline constexpr u32 kClearStencil = 4;
inline constexpr u32 kLockReadOnly = 0x10;
inline constexpr u32 kLockNoSysLock = 0x800;
inline constexpr u32 kLockDiscard = 0x2000;
inline constexpr u32 kUsageRenderTarget = 0x1;
inline constexpr u32 kUsageWriteOnly = 0x8;
inline constexpr u32 kUsageDoNotClip = 0x20;
inline constexpr u32 kUsageDynamic = 0x200;
inline constexpr u32 kPoolDefault = 0;
inline constexpr u32 kPoolSystemMemory = 2;
inline constexpr u32 kFvfXyz = 0x2;
inline constexpr u32 kFvfXyzRhw = 0x4;
inline constexpr u32 kFvfDiffuse = 0x40;
inline constexpr u32 kFvfTex1 = 0x100;
inline constexpr u32 kPrimitiveLineStrip = 3;
inline constexpr u32 kPrimitiveTriangleList = 4;
inline constexpr u32 kBackBufferMono = 0;
inline constexpr u32 kMultiSampleNone = 0;
inline constexpr u32 kSwapEffectDiscard = 1;

}  // namespace d3d

// D3DPRESENT_PARAMETERS, field for field.
struct PresentParameters {
  u32 BackBufferWidth;
  u32 BackBufferHeight;
  u32 BackBufferFormat;
  u32 BackBufferCount;
  u32 MultiSampleType;
  u32 SwapEffect;
  WindowHandle hDeviceWindow;
  i32 Windowed;
  i32 EnableAutoDepthStencil;
  u32 AutoDepthStencilFormat;
  u32 Flags;
  u32 FullScreen_RefreshRateInHz;
  u32 FullScreen_PresentationInterval;
};

// D3DVIEWPORT8.
struct DeviceViewport {
  u32 X;
  u32 Y;
  u32 Width;
  u32 Height;
  f32 MinZ;
  f32 MaxZ;
};

struct ColourValue {
  f32 r, g, b, a;
};

// D3DMATERIAL8.
struct DeviceMaterial {
  ColourValue Diffuse;
  ColourValue Ambient;
  ColourValue Specular;
  ColourValue Emissive;
  f32 Power;
};

// D3DLOCKED_RECT: the mapping of a locked surface or texture level.
struct LockedRect {
  i32 Pitch;    // bytes from one row to the next
  void* pBits;  // first byte of the top row
};

// A reference-counted device object.
class Direct3DUnknown {
 public:
  // Drops one reference; the object is gone when the returned count is 0.
  virtual u32 Release() = 0;

 protected:
  ~Direct3DUnknown() = default;
};

// A vertex buffer (IDirect3DVertexBuffer8).
class Direct3DVertexBuffer8 : public Direct3DUnknown {
 public:
  // Maps size bytes from offset (size 0: to the end) at *data until Unlock.
  virtual HResult Lock(u32 offset, u32 size, unsigned char** data, u32 flags) = 0;
  virtual HResult Unlock() = 0;

 protected:
  ~Direct3DVertexBuffer8() = default;
};

// An index buffer (IDirect3DIndexBuffer8).
class Direct3DIndexBuffer8 : public Direct3DUnknown {
 public:
  virtual HResult Lock(u32 offset, u32 size, unsigned char** data, u32 flags) = 0;
  virtual HResult Unlock() = 0;

 protected:
  ~Direct3DIndexBuffer8() = default;
};

// What can be bound to a texture stage (IDirect3DBaseTexture8).
class Direct3DBaseTexture8 : public Direct3DUnknown {
 protected:
  ~Direct3DBaseTexture8() = default;
};

// A mipmapped 2D texture (IDirect3DTexture8).
class Direct3DTexture8 : public Direct3DBaseTexture8 {
 public:
  // Maps the whole of one mipmap level until UnlockRect.
  virtual HResult LockRect(u32 level, LockedRect* locked, u32 flags) = 0;
  virtual HResult UnlockRect(u32 level) = 0;

 protected:
  ~Direct3DTexture8() = default;
};

// An image surface or a buffer of the swap chain (IDirect3DSurface8).
class Direct3DSurface8 : public Direct3DUnknown {
 public:
  // Maps the whole surface until UnlockRect.
  virtual HResult LockRect(LockedRect* locked, u32 flags) = 0;
  virtual HResult UnlockRect() = 0;

 protected:
  ~Direct3DSurface8() = default;
};

// The device created for a window (IDirect3DDevice8).
class Direct3DDevice8 : public Direct3DUnknown {
 public:
  // D3D_OK, kDeviceLost while the device cannot be used, kDeviceNotReset once Reset may run.
  virtual HResult TestCooperativeLevel() = 0;
  virtual HResult Reset(PresentParameters* parameters) = 0;
  // Shows the back buffer: no source or destination rectangle, no window override, no dirty region.
  virtual HResult Present() = 0;
  // Clears the whole target (no rectangles).
  virtual HResult Clear(u32 flags, u32 colour, f32 z, u32 stencil) = 0;
  virtual HResult BeginScene() = 0;
  virtual HResult EndScene() = 0;
  virtual HResult SetViewport(const DeviceViewport* viewport) = 0;
  virtual HResult SetTransform(u32 state, const Matrix4* matrix) = 0;
  virtual HResult GetTransform(u32 state, Matrix4* matrix) = 0;
  virtual HResult SetMaterial(const DeviceMaterial* material) = 0;
  virtual HResult SetRenderState(u32 state, u32 value) = 0;
  virtual HResult SetTextureStageState(u32 stage, u32 type, u32 value) = 0;
  // Binds texture (or none) to the stage; the device holds its own reference.
  virtual HResult SetTexture(u32 stage, Direct3DBaseTexture8* texture) = 0;
  virtual HResult CreateVertexBuffer(u32 length, u32 usage, u32 vertexFormat, u32 pool,
                                     Direct3DVertexBuffer8** buffer) = 0;
  virtual HResult CreateIndexBuffer(u32 length, u32 usage, u32 format, u32 pool,
                                    Direct3DIndexBuffer8** buffer) = 0;
  virtual HResult CreateTexture(u32 width, u32 height, u32 levels, u32 usage, u32 format, u32 pool,
                                Direct3DTexture8** texture) = 0;
  // Copies every level of a system-memory texture into a default-pool one.
  virtual HResult UpdateTexture(Direct3DTexture8* source, Direct3DTexture8* destination) = 0;
  virtual HResult CreateImageSurface(u32 width, u32 height, u32 format, Direct3DSurface8** surface) = 0;
  // Copies the screen (the whole desktop in a window) into an A8R8G8B8 image surface.
  virtual HResult GetFrontBuffer(Direct3DSurface8* surface) = 0;
  virtual HResult GetBackBuffer(u32 index, u32 type, Direct3DSurface8** surface) = 0;
  virtual u32 GetAvailableTextureMem() = 0;
  // Draws from buffer (or none) on the stream; the device holds its own reference.
  virtual HResult SetStreamSource(u32 stream, Direct3DVertexBuffer8* buffer, u32 stride) = 0;
  virtual HResult SetVertexShader(u32 handle) = 0;
  virtual HResult DrawPrimitive(u32 type, u32 startVertex, u32 primitiveCount) = 0;

 protected:
  ~Direct3DDevice8() = default;
};

}  // namespace engine
