// Device creation for a window, the fixed starting state, lost-device checks,
// the reset with the rebuilding of registered device objects, and viewports.
#include <algorithm>
#include <cstring>

#include "renderer/d3d8/d3d8_renderer.h"
#include "renderer/d3d8/device_description.h"

namespace engine {
namespace {

// Accepts a null slot as well as an empty one, so callers need not know which slots a resource
// uses. Emptying the slot makes a second release harmless and lets BuildResource tell from the
// slot whether its creation call worked.
template <typename Object>
void ReleaseSlot(Object** slot) {
  if (slot == nullptr || *slot == nullptr) return;
  (*slot)->Release();
  *slot = nullptr;
}

Matrix4 Identity() {
  Matrix4 m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

// Also used for dynamic resource buffers, whose refill locks with kLockDiscard; Direct3D allows
// that flag only on buffers created as dynamic.
constexpr u32 kBatchBufferUsage = d3d::kUsageWriteOnly | d3d::kUsageDynamic;

// Copies the kept bytes into a locked buffer; size is at most the buffer's length.
template <typename Buffer>
void FillBuffer(Buffer* buffer, const DeviceResource& resource, u32 lockFlags) {
  if (buffer == nullptr || resource.levelDataCount == 0) return;
  // Bounded by both sides: with 120 kept bytes and a buffer of 100, 100 are locked and copied.
  const u32 size = std::min(resource.levelSizes[0], resource.length);
  unsigned char* mapped = nullptr;
  if (buffer->Lock(0, size, &mapped, lockFlags) != d3d::kOk || mapped == nullptr) return;
  std::memcpy(mapped, resource.levelData[0], size);
  buffer->Unlock();
}

// Fills every level of a staging texture from the kept contents. A level takes
// at most Pitch × its row count bytes, so a short lock is never overrun.
void FillTextureLevels(Direct3DTexture8* staging, const DeviceResource& resource) {
  // A texture may have more levels than kept contents; the levels beyond are not filled.
  const u32 levelsToFill = std::min(resource.levels, resource.levelDataCount);
  for (u32 level = 0; level < levelsToFill; ++level) {
    LockedRect locked{};
    // A level that cannot be locked is skipped and the others are still filled.
    if (staging->LockRect(level, &locked, 0) != d3d::kOk || locked.pBits == nullptr) continue;
    // The shift reaches zero for small levels, so at least one row is counted: height 4 at level 3
    // gives 0, taken as 1.
    const u64 rows = std::max<u32>(1, resource.height >> level);
    // Computed in 64 bits so that the product cannot overflow. A pitch of zero or less leaves no
    // room and nothing is copied.
    const u64 room = locked.Pitch > 0 ? static_cast<u64>(locked.Pitch) * rows : 0;
    const u64 size = std::min<u64>(resource.levelSizes[level], room);
    std::memcpy(locked.pBits, resource.levelData[level], static_cast<std::size_t>(size));
    staging->UnlockRect(level);
  }
}

}  // namespace

// Can be called again, since it starts by releasing what an earlier call made. The order is fixed:
// the viewport needs the window stored by CreateDeviceForWindow, and applying it needs the device.
// deviceUsable becomes 1 only after every step that can fail, and what a failed call had created
// stays until the next ReleaseAll.
i32 D3D8Renderer::Init(WindowHandle forWindow) {
  ReleaseAll();
  direct3d = direct3dLibrary.Direct3DCreate8(d3d::kSdkVersion);
  if (direct3d == nullptr) return 0;
  if (CreateDeviceForWindow(forWindow) == 0) return 0;
  CreateBaseViewport();
  if (ApplyBaseViewport() == 0) return 0;
  if (CreateBatchBuffers() == 0) return 0;
  deviceUsable = 1;
  ClearAndPresentTwice();
  return 1;
}

i32 D3D8Renderer::CreateDeviceForWindow(WindowHandle forWindow) {
  if (forWindow == nullptr) return 0;
  window = forWindow;
  Viewport client{};
  windowClock.GetClientRect(window, &client);

  const bool fullScreen = selected.fullScreen != 0;
  // Kept in a member because ResetDevice passes the same parameters to Reset, so a reset uses the
  // back buffer size chosen here.
  presentParameters = PresentParameters{};
  presentParameters.BackBufferWidth =
      fullScreen ? selected.width : static_cast<u32>(client.right - client.left);
  presentParameters.BackBufferHeight =
      fullScreen ? selected.height : static_cast<u32>(client.bottom - client.top);
  presentParameters.BackBufferFormat = selected.displayFormat;
  presentParameters.BackBufferCount = 1;
  presentParameters.MultiSampleType = d3d::kMultiSampleNone;
  presentParameters.SwapEffect = d3d::kSwapEffectDiscard;
  presentParameters.hDeviceWindow = window;
  presentParameters.Windowed = fullScreen ? 0 : 1;
  presentParameters.EnableAutoDepthStencil = 1;
  presentParameters.AutoDepthStencilFormat = selected.depthStencilFormat;
  // Must be known before the first clear, because StencilClearFlag depends on it.
  stencilBits = StencilBitsOfFormat(presentParameters.AutoDepthStencilFormat);

  if (direct3d->CreateDevice(selected.adapter, selected.deviceType, window, selected.behaviourFlags,
                             &presentParameters, &device) < 0) {
    return 0;
  }
  // Has to follow creation directly: the remembered states may still describe an earlier device.
  ApplyDefaultStates();

  const Matrix4 world = Identity();
  Matrix4 view = Identity();
  // Moves the world 10 units along z, so the origin lies at depth 10 in front of the camera.
  view._43 = 10.0f;
  Matrix4 projection{};
  // With _34 at 1, w becomes the depth z, and the stored depth is (z - 1) / z: 0 at z = 1 and
  // nearing 1 far away. The factor 2 puts x = 5 at depth 10 on the right edge, as 5 × 2 / 10 = 1.
  projection._11 = 2.0f;
  projection._22 = 2.0f;
  projection._33 = 1.0f;
  projection._34 = 1.0f;
  projection._43 = -1.0f;
  device->SetTransform(d3d::kTransformWorld, &world);
  device->SetTransform(d3d::kTransformView, &view);
  device->SetTransform(d3d::kTransformProjection, &projection);

  DeviceMaterial material{};
  material.Diffuse = material.Ambient = material.Emissive = ColourValue{1.0f, 1.0f, 1.0f, 0.0f};
  device->SetMaterial(&material);

  SetFog(nullptr);
  windowStartTime = windowClock.TimeGetTime();
  return 1;
}

// Puts the device and the renderer's remembered states into agreement. BindMaterial leaves out
// calls whose value it believes is already set, so a state changed here without its field, or the
// reverse, would make later binds skip a needed call. It runs after creation and after Reset,
// since both return the device to Direct3D's own defaults.
i32 D3D8Renderer::ApplyDefaultStates() {
  // Marks the blend mode as unknown, so the next material bind sends its blend operation whatever
  // it is.
  blendModeState = kStateNotSet;
  cullConvention = kStateNotSet;
  device->SetRenderState(d3d::kRsEdgeAntialias, 0);
  device->SetRenderState(d3d::kRsDitherEnable, 0);
  device->SetRenderState(d3d::kRsSpecularEnable, 0);
  device->SetRenderState(d3d::kRsAlphaFunc, d3d::kCmpGreater);
  // Together with the greater-than comparison, alpha 128 is rejected and 129 is drawn.
  device->SetRenderState(d3d::kRsAlphaRef, 128);
  device->SetRenderState(d3d::kRsLocalViewer, 0);
  SetFillMode(2);
  SetTextureFiltering(1);
  device->SetRenderState(d3d::kRsZEnable, d3d::kZBufferTrue);
  device->SetRenderState(d3d::kRsZWriteEnable, 1);
  depthWriteState = 1;
  device->SetRenderState(d3d::kRsAlphaBlendEnable, 0);
  alphaBlendState = 0;
  device->SetRenderState(d3d::kRsAlphaTestEnable, 0);
  alphaTestState = 0;
  device->SetRenderState(d3d::kRsDestBlend, d3d::kBlendInvSrcAlpha);
  destBlendState = static_cast<i32>(d3d::kBlendInvSrcAlpha);
  device->SetRenderState(d3d::kRsSrcBlend, d3d::kBlendSrcAlpha);
  srcBlendState = static_cast<i32>(d3d::kBlendSrcAlpha);
  device->SetTextureStageState(0, d3d::kTssMipFilter, d3d::kTexFilterNone);
  mipFilterState = 0;
  device->SetRenderState(d3d::kRsLighting, 0);
  device->SetRenderState(d3d::kRsAmbient, 0xFFFFFFFFu);
  device->SetRenderState(d3d::kRsColorVertex, 1);
  if (cullConvention != 0) device->SetRenderState(d3d::kRsCullMode, d3d::kCullNone);
  return 1;
}

// Must run while the viewport list is empty: the base viewport is found at index 0 by
// ApplyBaseViewport, AddViewport and MoveWindowViewport. The screen size stored here also sets how
// many rows and columns the captures write.
i32 D3D8Renderer::CreateBaseViewport() {
  Viewport base{};
  if (selected.fullScreen != 0) {
    base = Viewport{0, 0, static_cast<i32>(selected.width), static_cast<i32>(selected.height)};
  } else {
    windowClock.GetClientRect(window, &base);
  }
  screenWidth = base.right - base.left;
  screenHeight = base.bottom - base.top;
  viewports.Append(new Viewport(base));
  return 1;
}

// Turns edges into origin and size: 10, 20, 110, 70 becomes a 100 by 50 area at 10, 20, with the
// full depth range.
i32 D3D8Renderer::ApplyViewport(const Viewport& viewport) {
  const DeviceViewport deviceViewport{static_cast<u32>(viewport.left),
                                      static_cast<u32>(viewport.top),
                                      static_cast<u32>(viewport.right - viewport.left),
                                      static_cast<u32>(viewport.bottom - viewport.top),
                                      0.0f,
                                      1.0f};
  if (device->SetViewport(&deviceViewport) < 0) {
    lastError = kErrorViewport;
    return 0;
  }
  return 1;
}

i32 D3D8Renderer::ApplyBaseViewport() {
  const Viewport* base = viewports.At(0);
  if (base == nullptr) {
    lastError = kErrorViewport;
    return 0;
  }
  return ApplyViewport(*base);
}

// Separate from CreateBatchBuffers because a buffer in the default pool has to be released before
// a device reset and made again after it.
i32 D3D8Renderer::CreateBatchVertexBuffer() {
  const HResult result =
      device->CreateVertexBuffer(vertexCapacity * sizeof(BatchVertex), kBatchBufferUsage, kBatchVertexFormat,
                                 d3d::kPoolDefault, &batchVertexBuffer);
  return result == d3d::kOk && batchVertexBuffer != nullptr ? 1 : 0;
}

// The command array is ordinary memory that survives a reset, so only Init comes through here.
// Deleting the old array first allows repeated calls; at the start the pointer must be null or an
// array from here.
i32 D3D8Renderer::CreateBatchBuffers() {
  if (CreateBatchVertexBuffer() == 0) return 0;
  delete[] commands;
  commands = new BatchCommand[commandCapacity]();
  commandCount = 0;
  return 1;
}

// Direct3D rejects a clear that names the stencil when the depth format has none.
u32 D3D8Renderer::StencilClearFlag() const { return stencilBits != 0 ? d3d::kClearStencil : 0; }

void D3D8Renderer::ClearAll() {
  device->Clear(d3d::kClearTarget | d3d::kClearZBuffer | StencilClearFlag(), clearColour, 1.0f, 0);
}

void D3D8Renderer::ClearAndPresentTwice() {
  for (int i = 0; i < 2; ++i) {
    ClearAll();
    device->Present();
  }
}

i32 D3D8Renderer::IsWindowed() { return selected.fullScreen == 0 ? 1 : 0; }

// Also answers 1 when there is no device, and when the device is already waiting for its reset. In
// that last state IsDeviceResettable answers 1 as well, which is the moment for ResetDevice.
i32 D3D8Renderer::IsDeviceLost() {
  if (device == nullptr) return 1;
  return device->TestCooperativeLevel() != d3d::kOk ? 1 : 0;
}

i32 D3D8Renderer::IsDeviceResettable() {
  if (device == nullptr) return 0;
  return device->TestCooperativeLevel() == d3d::kDeviceNotReset ? 1 : 0;
}

// Creates the object in the default pool and fills it from the kept contents. Success is judged by
// the slot, so the slot must be empty on entry; AddResource and ResetDevice both call this, the
// latter after emptying the slots.
i32 D3D8Renderer::BuildResource(DeviceResource& resource) {
  if (device == nullptr) return 0;
  switch (resource.resourceKind) {
    case kResourceTexture: {
      if (resource.textureSlot == nullptr) return 0;
      device->CreateTexture(resource.width, resource.height, resource.levels, resource.usage, resource.format,
                            d3d::kPoolDefault, resource.textureSlot);
      if (*resource.textureSlot == nullptr) return 0;
      // A render target gets its contents by drawing, so there is nothing to upload.
      if ((resource.usage & d3d::kUsageRenderTarget) != 0) return 1;
      Direct3DTexture8* staging = nullptr;
      // A default-pool texture of this kind cannot be locked, so the contents go into a
      // system-memory twin with the same size, levels and format, and UpdateTexture copies them
      // across.
      device->CreateTexture(resource.width, resource.height, resource.levels, 0, resource.format,
                            d3d::kPoolSystemMemory, &staging);
      if (staging == nullptr) return 1;
      FillTextureLevels(staging, resource);
      device->UpdateTexture(staging, *resource.textureSlot);
      staging->Release();
      return 1;
    }
    case kResourceIndexBuffer:
      if (resource.indexBufferSlot == nullptr) return 0;
      device->CreateIndexBuffer(resource.length, d3d::kUsageWriteOnly | d3d::kUsageDoNotClip, resource.format,
                                d3d::kPoolDefault, resource.indexBufferSlot);
      FillBuffer(*resource.indexBufferSlot, resource, d3d::kLockNoSysLock);
      return *resource.indexBufferSlot != nullptr ? 1 : 0;
    case kResourceVertexBuffer: {
      if (resource.vertexBufferSlot == nullptr) return 0;
      const bool dynamic = (resource.bufferFlags & kResourceDynamicBuffer) != 0;
      device->CreateVertexBuffer(resource.length, dynamic ? kBatchBufferUsage : d3d::kUsageWriteOnly,
                                 resource.format, d3d::kPoolDefault, resource.vertexBufferSlot);
      // A static buffer is locked without flags, because discarding is allowed only for dynamic
      // ones.
      FillBuffer(*resource.vertexBufferSlot, resource, dynamic ? d3d::kLockDiscard | d3d::kLockNoSysLock : 0);
      return *resource.vertexBufferSlot != nullptr ? 1 : 0;
    }
    default:
      return 0;
  }
}

// Takes ownership of the description. On failure it empties the slots and deletes the description,
// so the caller must not use the pointer after a 0. On success the description stays in the list,
// from which ResetDevice rebuilds the object.
i32 D3D8Renderer::AddResource(DeviceResource* resource) {
  if (resource == nullptr) return 0;
  if (BuildResource(*resource) == 0) {
    ReleaseSlot(resource->textureSlot);
    ReleaseSlot(resource->indexBufferSlot);
    ReleaseSlot(resource->vertexBufferSlot);
    delete resource;
    return 0;
  }
  resources.Append(resource);
  return 1;
}

// Reset fails while any default-pool object is alive, so the batch buffer and all registered
// objects go first and are rebuilt afterwards. If Reset fails, the slots are left empty and the
// call can be repeated, because empty slots are skipped.
i32 D3D8Renderer::ResetDevice() {
  if (device == nullptr) return 0;
  Matrix4 view{};
  Matrix4 projection{};
  // Read before the reset, which puts the transforms back to Direct3D's defaults.
  device->GetTransform(d3d::kTransformView, &view);
  device->GetTransform(d3d::kTransformProjection, &projection);

  // A batch still open points into the buffer released here: drop it, and the
  // recorded commands with it, whose vertices die with the buffer.
  CloseBatch();
  vertexCount = 0;
  commandCount = 0;
  if (batchVertexBuffer != nullptr) {
    batchVertexBuffer->Release();
    batchVertexBuffer = nullptr;
  }
  resources.Rewind();
  while (DeviceResource* resource = resources.Next()) {
    if (resource->resourceKind == kResourceTexture) ReleaseSlot(resource->textureSlot);
    if (resource->resourceKind == kResourceIndexBuffer) ReleaseSlot(resource->indexBufferSlot);
    if (resource->resourceKind == kResourceVertexBuffer) ReleaseSlot(resource->vertexBufferSlot);
  }

  if (device->Reset(&presentParameters) != d3d::kOk) return 0;
  ApplyDefaultStates();
  if (CreateBatchVertexBuffer() == 0) return 0;
  // Results are not checked: a resource that cannot be rebuilt keeps an empty slot, stays
  // registered and is tried again at the next reset.
  resources.Rewind();
  while (DeviceResource* resource = resources.Next()) BuildResource(*resource);
  // Drops the remembered material, since its texture may have just been replaced. It comes after
  // ApplyDefaultStates so that it compares against the states now on the device.
  BindMaterial(nullptr, 0);
  ClearAndPresentTwice();
  device->SetTransform(d3d::kTransformView, &view);
  device->SetTransform(d3d::kTransformProjection, &projection);
  deviceUsable = 1;
  return 1;
}

// With a base of 0, 0, 640, 480, the request 600, -10, 700, 100 is stored as 600, 0, 640, 100. The
// first viewport added gets index 1, as the base holds 0.
i32 D3D8Renderer::AddViewport(i32 left, i32 top, i32 right, i32 bottom) {
  const Viewport* base = viewports.At(0);
  if (base == nullptr) return 0;
  // An edge outside the base viewport is moved onto the base viewport's edge.
  left = std::max(left, base->left);
  top = std::max(top, base->top);
  right = std::min(right, base->right);
  bottom = std::min(bottom, base->bottom);
  // An area wholly outside the base ends up with crossed or touching edges and is refused.
  if (left >= right || top >= bottom) return 0;
  viewports.Append(new Viewport{left, top, right, bottom});
  return 1;
}

i32 D3D8Renderer::SelectViewport(i32 index) {
  // A negative index must be stopped before the cast, which would turn -1 into a huge unsigned
  // number.
  if (deviceUsable == 0 || index < 0) return 0;
  const Viewport* viewport = viewports.At(static_cast<u32>(index));
  if (viewport == nullptr) return 0;
  return ApplyViewport(*viewport);
}

// Moves only the stored base and keeps its size: 5, 7 with a 640 by 480 screen gives 5, 7, 645,
// 487. The device sees the change when the base is next applied, for instance by
// SelectViewport(0), and viewports added earlier keep their edges.
i32 D3D8Renderer::MoveWindowViewport(i32 x, i32 y) {
  if (selected.fullScreen != 0) return 0;
  Viewport* base = viewports.At(0);
  if (base == nullptr) return 0;
  *base = Viewport{x, y, x + screenWidth, y + screenHeight};
  return 1;
}

}  // namespace engine
