// The Direct3D 8 renderer. Construction creates the Direct3D object, which is
// all the enumeration needs. A host then selects a description and calls Init
// with its window, and per frame: BeginFrame, 3D drawing, BeginBatch, 2D
// primitives, FlushBatch, EndFrame. BeginFrame resets a lost device by itself.
//
// Device objects that a host creates in the default pool (textures, buffers)
// are lost on a reset: register them with AddResource after Init so that the
// reset rebuilds them into the host's slots.
#pragma once

#include <duskrun/renderer/d3d8/batch_command.h>
#include <duskrun/renderer/d3d8/device_resource.h>
#include <duskrun/renderer/d3d8/direct3d8.h>
#include <duskrun/renderer/d3d8/direct3d8_device.h>
#include <duskrun/renderer/d3d8/draw_records.h>
#include <duskrun/renderer/d3d8/window_clock.h>
#include <duskrun/renderer/renderer.h>

// windows.h defines DrawText as a macro; keep the slot's own name.
#pragma push_macro("DrawText")
#undef DrawText

namespace engine {

using ResourceList = OwnedList<DeviceResource, ListOwnership::kPolymorphic>;

// What the render-state caches hold until a blend mode or cull convention is set.
inline constexpr i32 kStateNotSet = 6666;
inline constexpr u32 kBatchVertexCapacity = 1000;
inline constexpr u32 kBatchCommandCapacity = 250;

class D3D8Renderer : public Renderer {
 public:
  // Uses the running system's Direct3D 8, windows and clock.
  D3D8Renderer();
  // Takes its Direct3D objects from library and its window queries and clock
  // from windows; both must outlive the renderer.
  explicit D3D8Renderer(Direct3D8Library& library, WindowClock& windows = SystemWindowClock());
  ~D3D8Renderer() override;

  i32 EnumerateDevices(i32 minWidth, i32 minHeight, i32 minDepthBits, i32 minStencilBits,
                       u32 options) override;
  i32 Shutdown() override;

  // Device lifecycle (d3d8_device_lifecycle.cpp).
  i32 Init(WindowHandle window) override;  // 1 when the device is ready
  i32 MoveWindowViewport(i32 x, i32 y) override;
  i32 IsWindowed() override;
  i32 IsDeviceLost() override;        // 1 without a device
  i32 IsDeviceResettable() override;  // 0 without a device
  i32 ResetDevice() override;
  i32 AddViewport(i32 left, i32 top, i32 right, i32 bottom) override;
  i32 SelectViewport(i32 index) override;
  // Captures (d3d8_capture.cpp); buffers are the caller's, bottom row first.
  i32 CaptureFrontBuffer(unsigned char* pixels) override;  // screenWidth × screenHeight × 3 bytes
  i32 CaptureBackBuffer(unsigned char* pixels) override;   // screenWidth × screenHeight × 4 bytes
  i32 SaveScreenshot(const char* path) override;           // 24-bit BMP of the client area

  // Frames and render state (d3d8_frame_state.cpp).
  u32 GetAvailableTextureMemory() override;
  i32 EnableLighting(i32 on) override;
  void SetAmbientColour(u32 colour) override;
  void SetFog(const FogParams* fog) override;
  void EnableFog(i32 on) override;
  i32 BeginFrame(i32 clear) override;
  i32 EndFrame() override;
  void ClearDepth() override;
  i32 SetWorldMatrix(const Matrix4* matrix) override;
  i32 GetWorldMatrix(Matrix4* matrix) override;
  i32 SetCamera(const Camera* camera, u32 unused) override;
  i32 SetViewFromCamera(const Camera* camera, u32 unused) override;
  i32 SetProjectionFromCamera(const Camera* camera, u32 unused) override;
  i32 GetViewMatrix(Matrix4* matrix) override;
  i32 GetProjectionMatrix(Matrix4* matrix) override;
  i32 SetFillMode(i32 mode) override;
  i32 SetTextureFiltering(i32 linear) override;
  i32 EnableAlphaTest(i32 on) override;
  i32 EnableDepthWrite(i32 on) override;
  i32 EnableAlphaBlend(i32 on) override;
  void SetMirrored(i32 on) override;
  void EnableGlobalAlpha(i32 on) override;
  void SetGlobalAlpha(f32 alpha) override;

  // The 2D batch, material binding, text and lines (d3d8_batch.cpp, d3d8_material.cpp).
  i32 DrawText(i32 x, i32 y, const char* text, u32 colour) override;  // 1 when a font is installed
  i32 BeginBatch() override;
  i32 FlushBatch() override;
  void BindMaterial(const Material* material, u32 flags) override;  // flags bit 0: no depth write
  i32 DrawLineStrip(const Vector3* points, u32 count, i32 closed, u32 colour) override;
  i32 FillTriangle(const Triangle* triangle, u32 argument) override;  // 1, draws nothing
  i32 DrawLine(i32 x1, i32 y1, i32 x2, i32 y2, u32 colour) override;  // 1, draws nothing
  i32 FillRect(i32 x1, i32 y1, i32 x2, i32 y2, u32 colour) override;
  i32 DrawQuadGradient(const Quad* quad, f32 tu1, f32 tv1, f32 tu2, f32 tv2, const u32* colours,
                       const Material* material) override;
  i32 DrawQuad(const Quad* quad, f32 tu1, f32 tv1, f32 tu2, f32 tv2, u32 colour,
               const Material* material) override;
  i32 FillQuad(const Quad* quad, u32 argument1, u32 argument2) override;  // 1, draws nothing
  i32 DrawImage(i32 x1, i32 y1, i32 x2, i32 y2, f32 tu1, f32 tv1, f32 tu2, f32 tv2, u32 colour,
                const Material* material) override;
  i32 DrawImageGradient(i32 x1, i32 y1, i32 x2, i32 y2, f32 tu1, f32 tv1, f32 tu2, f32 tv2,
                        const u32* colours, const Material* material) override;
  i32 DrawImageWhole(i32 x1, i32 y1, i32 x2, i32 y2, u32 colour, const Material* material) override;
  i32 DrawImagePixelExact(i32 x1, i32 y1, i32 x2, i32 y2, f32 tu1, f32 tv1, f32 tu2, f32 tv2, u32 colour,
                          const Material* material) override;

  // Releases the device objects and the Direct3D object, each once, empties the
  // resources, resets the batch and the caches and runs ResetState.
  void ReleaseAll();

  // Creates the resource's device object into its slot and fills it from the
  // kept contents, as ResetDevice does. 1 when the object is in its slot.
  i32 BuildResource(DeviceResource& resource);
  // Builds the resource and, when that worked, takes ownership of the record
  // so that every reset rebuilds it. 0 (record deleted, slot none) otherwise.
  // Register after Init: Init releases every registered resource.
  i32 AddResource(DeviceResource* resource);

  Direct3DDevice8* device = nullptr;      // created for a window; owned
  Direct3D8* direct3d = nullptr;          // Direct3D object for enumeration and device creation; owned
  WindowHandle window = nullptr;          // window the device was created for
  PresentParameters presentParameters{};  // filled by Init; Reset passes the same record
  Direct3DVertexBuffer8* batchVertexBuffer = nullptr;  // owned
  u32 vertexCapacity = kBatchVertexCapacity;
  u32 vertexCount = 0;
  void* lockedVertices = nullptr;  // mapping of the locked batch vertex buffer, or none
  i32 batchLocked = 0;
  u32 commandCapacity = kBatchCommandCapacity;
  u32 commandCount = 0;
  BatchCommand* commands = nullptr;  // array of commandCapacity commands; owned
  ResourceList resources;            // device objects rebuilt after a device reset
  i32 depthWriteState = 0;
  i32 alphaBlendState = 0;
  i32 alphaTestState = 0;
  i32 srcBlendState = 0;
  i32 destBlendState = 0;
  i32 mipFilterState = 0;
  i32 blendModeState = kStateNotSet;
  i32 cullConvention = kStateNotSet;

 protected:
  // Steps of Init and ResetDevice.
  i32 CreateDeviceForWindow(WindowHandle forWindow);
  i32 ApplyDefaultStates();
  i32 CreateBaseViewport();
  i32 ApplyBaseViewport();
  i32 CreateBatchBuffers();
  i32 CreateBatchVertexBuffer();
  void ClearAll();              // full clear: target, depth and, with stencil bits, stencil
  void ClearAndPresentTwice();  // both buffers start in clearColour
  i32 ApplyViewport(const Viewport& viewport);
  u32 StencilClearFlag() const;
  // Drops an open batch: unlocks the buffer and forgets the mapping.
  void CloseBatch();
  // Records one quad into the open batch; 0 when no batch is open or it is full.
  i32 RecordPrimitive(const f32 (&x)[4], const f32 (&y)[4], f32 tu1, f32 tv1, f32 tu2, f32 tv2,
                      const u32 (&colours)[4], const Material* material, u32 flags);
  // Sends a cached boolean render state when the value differs from its cache.
  void SetCachedState(u32 state, i32& cache, i32 value);
  // A cached toggle: 0 without a device, else SetCachedState and 1.
  i32 SetCachedToggle(u32 state, i32& cache, i32 on);

  Direct3D8Library& direct3dLibrary;  // source of direct3d, asked again by device creation
  WindowClock& windowClock;           // window queries and timeGetTime
};

// The material and texture object bound last, shared by every renderer.
extern const Material* boundMaterial;
extern const TextureObject* boundTexture;

}  // namespace engine

#pragma pop_macro("DrawText")
