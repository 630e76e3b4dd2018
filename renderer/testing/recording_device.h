// A Direct3D 8 device for tests: it records every call with its arguments in
// order (readable lines, see call_log.h) and answers from a script. Buffers,
// textures and surfaces are plain memory, so tests can read what was written.
// ForwardingDevice passes every call to another device, so that a test fake
// overrides only the answer it changes.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "renderer/d3d8/direct3d8.h"
#include "renderer/d3d8/direct3d8_device.h"
#include "renderer/d3d8/window_clock.h"
#include "renderer/testing/call_log.h"

namespace engine {

// Scripted answers. Each queue is consumed one answer per call; an empty
// queue answers D3D_OK.
struct DeviceScript {
  std::deque<HResult> cooperativeLevel;    // TestCooperativeLevel
  std::deque<HResult> reset;               // Reset
  std::deque<HResult> createVertexBuffer;  // CreateVertexBuffer
  std::deque<HResult> createTexture;       // CreateTexture
  std::deque<HResult> bufferLock;          // Lock of vertex and index buffers
  std::deque<HResult> surfaceLock;         // LockRect of surfaces
  std::deque<HResult> getFrontBuffer;      // GetFrontBuffer
  HResult beginScene = d3d::kOk;
  HResult setViewport = d3d::kOk;
  u32 availableTextureMemory = 64u << 20;
  // The screen that GetFrontBuffer copies: A8R8G8B8 pixels, frontWidth × frontHeight, rows packed.
  std::vector<unsigned char> frontBuffer;
  u32 frontWidth = 0;
  u32 frontHeight = 0;
  // The back buffer that GetBackBuffer hands out, backPitch bytes per row.
  std::vector<unsigned char> backBuffer;
  i32 backPitch = 0;
};

class RecordingObject;

class RecordingDevice final : public Direct3DDevice8 {
 public:
  explicit RecordingDevice(CallLog& log);
  ~RecordingDevice();

  u32 Release() override;
  HResult TestCooperativeLevel() override;
  HResult Reset(PresentParameters* parameters) override;
  HResult Present() override;
  HResult Clear(u32 flags, u32 colour, f32 z, u32 stencil) override;
  HResult BeginScene() override;
  HResult EndScene() override;
  HResult SetViewport(const DeviceViewport* viewport) override;
  HResult SetTransform(u32 state, const Matrix4* matrix) override;
  HResult GetTransform(u32 state, Matrix4* matrix) override;
  HResult SetMaterial(const DeviceMaterial* material) override;
  HResult SetRenderState(u32 state, u32 value) override;
  HResult SetTextureStageState(u32 stage, u32 type, u32 value) override;
  HResult SetTexture(u32 stage, Direct3DBaseTexture8* texture) override;
  HResult CreateVertexBuffer(u32 length, u32 usage, u32 vertexFormat, u32 pool,
                             Direct3DVertexBuffer8** buffer) override;
  HResult CreateIndexBuffer(u32 length, u32 usage, u32 format, u32 pool,
                            Direct3DIndexBuffer8** buffer) override;
  HResult CreateTexture(u32 width, u32 height, u32 levels, u32 usage, u32 format, u32 pool,
                        Direct3DTexture8** texture) override;
  HResult UpdateTexture(Direct3DTexture8* source, Direct3DTexture8* destination) override;
  HResult CreateImageSurface(u32 width, u32 height, u32 format, Direct3DSurface8** surface) override;
  HResult GetFrontBuffer(Direct3DSurface8* surface) override;
  HResult GetBackBuffer(u32 index, u32 type, Direct3DSurface8** surface) override;
  u32 GetAvailableTextureMem() override;
  HResult SetStreamSource(u32 stream, Direct3DVertexBuffer8* buffer, u32 stride) override;
  HResult SetVertexShader(u32 handle) override;
  HResult DrawPrimitive(u32 type, u32 startVertex, u32 primitiveCount) override;

  DeviceScript script;
  // Transforms as the device holds them; Reset returns them to the identity.
  std::map<u32, Matrix4> transforms;

  // Called for every CreateDevice that hands this device out: one more reference.
  void HandOut() { ++references_; }
  // References the renderer still holds on the device and on objects it created.
  int deviceReferences() const { return references_; }
  int liveObjects() const;
  // Release calls on the device or an object that had no reference left.
  int extraReleases() const;
  // The bytes of a created vertex buffer, by creation order (vb#1 is 0).
  const std::vector<unsigned char>& VertexBufferBytes(int index) const;
  // The bytes of texture level 0, for textures by creation order.
  const std::vector<unsigned char>& TextureBytes(int index) const;
  // The name an object goes by in the log ("vb#1", "tex#2", "surface#1"), or "none".
  static std::string NameOf(const void* object);

  CallLog& log() { return log_; }

 private:
  friend class RecordingObject;
  void Record(std::string line) { log_.push_back(std::move(line)); }
  HResult Next(std::deque<HResult>& answers);

  CallLog& log_;
  int references_ = 0;
  int extraReleases_ = 0;
  std::vector<std::unique_ptr<RecordingObject>> objects_;
  int vertexBuffers_ = 0;
  int indexBuffers_ = 0;
  int textures_ = 0;
  int surfaces_ = 0;
};

// Passes every call to target. Derive and override the answers to change.
class ForwardingDevice : public Direct3DDevice8 {
 public:
  explicit ForwardingDevice(Direct3DDevice8& target) : target_(target) {}
  virtual ~ForwardingDevice() = default;

  u32 Release() override { return target_.Release(); }
  HResult TestCooperativeLevel() override { return target_.TestCooperativeLevel(); }
  HResult Reset(PresentParameters* parameters) override { return target_.Reset(parameters); }
  HResult Present() override { return target_.Present(); }
  HResult Clear(u32 flags, u32 colour, f32 z, u32 stencil) override {
    return target_.Clear(flags, colour, z, stencil);
  }
  HResult BeginScene() override { return target_.BeginScene(); }
  HResult EndScene() override { return target_.EndScene(); }
  HResult SetViewport(const DeviceViewport* viewport) override { return target_.SetViewport(viewport); }
  HResult SetTransform(u32 state, const Matrix4* matrix) override {
    return target_.SetTransform(state, matrix);
  }
  HResult GetTransform(u32 state, Matrix4* matrix) override { return target_.GetTransform(state, matrix); }
  HResult SetMaterial(const DeviceMaterial* material) override { return target_.SetMaterial(material); }
  HResult SetRenderState(u32 state, u32 value) override { return target_.SetRenderState(state, value); }
  HResult SetTextureStageState(u32 stage, u32 type, u32 value) override {
    return target_.SetTextureStageState(stage, type, value);
  }
  HResult SetTexture(u32 stage, Direct3DBaseTexture8* texture) override {
    return target_.SetTexture(stage, texture);
  }
  HResult CreateVertexBuffer(u32 length, u32 usage, u32 vertexFormat, u32 pool,
                             Direct3DVertexBuffer8** buffer) override {
    return target_.CreateVertexBuffer(length, usage, vertexFormat, pool, buffer);
  }
  HResult CreateIndexBuffer(u32 length, u32 usage, u32 format, u32 pool,
                            Direct3DIndexBuffer8** buffer) override {
    return target_.CreateIndexBuffer(length, usage, format, pool, buffer);
  }
  HResult CreateTexture(u32 width, u32 height, u32 levels, u32 usage, u32 format, u32 pool,
                        Direct3DTexture8** texture) override {
    return target_.CreateTexture(width, height, levels, usage, format, pool, texture);
  }
  HResult UpdateTexture(Direct3DTexture8* source, Direct3DTexture8* destination) override {
    return target_.UpdateTexture(source, destination);
  }
  HResult CreateImageSurface(u32 width, u32 height, u32 format, Direct3DSurface8** surface) override {
    return target_.CreateImageSurface(width, height, format, surface);
  }
  HResult GetFrontBuffer(Direct3DSurface8* surface) override { return target_.GetFrontBuffer(surface); }
  HResult GetBackBuffer(u32 index, u32 type, Direct3DSurface8** surface) override {
    return target_.GetBackBuffer(index, type, surface);
  }
  u32 GetAvailableTextureMem() override { return target_.GetAvailableTextureMem(); }
  HResult SetStreamSource(u32 stream, Direct3DVertexBuffer8* buffer, u32 stride) override {
    return target_.SetStreamSource(stream, buffer, stride);
  }
  HResult SetVertexShader(u32 handle) override { return target_.SetVertexShader(handle); }
  HResult DrawPrimitive(u32 type, u32 startVertex, u32 primitiveCount) override {
    return target_.DrawPrimitive(type, startVertex, primitiveCount);
  }

 protected:
  Direct3DDevice8& target_;
};

// Direct3D objects whose CreateDevice records the call and hands out the
// recording device (or handOut when set). Every other query answers
// D3DERR_NOTAVAILABLE: device tests set `selected` themselves.
class RecordingDirect3D8Library final : public Direct3D8Library {
 public:
  explicit RecordingDirect3D8Library(CallLog& log);
  ~RecordingDirect3D8Library() override;

  Direct3D8* Direct3DCreate8(std::uint32_t sdkVersion) override;

  RecordingDevice device;              // the device handed out
  Direct3DDevice8* handOut = nullptr;  // hands this one out instead, when set
  HResult createDevice = d3d::kOk;     // answer of CreateDevice
  bool available = true;               // Direct3DCreate8 gives none when false
  int direct3dReferences() const;      // references still held on Direct3D objects

 private:
  class Object;
  CallLog& log_;
  std::vector<std::unique_ptr<Object>> objects_;
};

// Window queries and clock from a script; each call is recorded in the log.
class ScriptedWindowClock final : public WindowClock {
 public:
  explicit ScriptedWindowClock(CallLog& log) : log_(log) {}
  i32 GetClientRect(WindowHandle window, Viewport* rect) override;
  i32 ClientToScreen(WindowHandle window, i32* x, i32* y) override;
  u32 TimeGetTime() override;

  Viewport clientRect{0, 0, 800, 600};  // client area of every window
  i32 screenX = 0;                      // where the client area's top-left corner is on the screen
  i32 screenY = 0;
  std::deque<u32> times;  // answers of timeGetTime, in order; the last one repeats
  u32 lastTime = 0;

 private:
  CallLog& log_;
};

}  // namespace engine
