// The Direct3D 8 renderer. Construction creates the Direct3D object, which is
// all the enumeration needs; the device is created later for a window.
#pragma once

#include "renderer/batch_command.h"
#include "renderer/device_resource.h"
#include "renderer/direct3d8.h"
#include "renderer/direct3d8_device.h"
#include "renderer/renderer.h"

namespace engine {

using ResourceList = OwnedList<DeviceResource, ListOwnership::kPolymorphic>;

// What the render-state caches hold until a blend mode or cull convention is set.
inline constexpr i32 kStateNotSet = 6666;
inline constexpr u32 kBatchVertexCapacity = 1000;
inline constexpr u32 kBatchCommandCapacity = 250;

class D3D8Renderer : public Renderer {
 public:
  // Uses the running system's Direct3D 8.
  D3D8Renderer();
  // Takes its Direct3D objects from library, which must outlive the renderer.
  explicit D3D8Renderer(Direct3D8Library& library);
  ~D3D8Renderer() override;

  i32 EnumerateDevices(i32 minWidth, i32 minHeight, i32 minDepthBits, i32 minStencilBits,
                       u32 options) override;
  i32 Shutdown() override;

  // Releases the device objects and the Direct3D object, each once, empties the
  // resources, resets the batch and the caches and runs ResetState.
  void ReleaseAll();

  Direct3DDevice8* device = nullptr;  // created for a window; owned
  Direct3D8* direct3d = nullptr;      // Direct3D object for enumeration and device creation; owned
  WindowHandle window = nullptr;      // window the device was created for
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
  Direct3D8Library& direct3dLibrary;  // source of direct3d, asked again by device creation
};

}  // namespace engine
