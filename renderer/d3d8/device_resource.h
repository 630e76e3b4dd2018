// A device object in the default pool, which a device reset destroys, with
// what it takes to build it again: its creation parameters, a kept copy of its
// contents, and the slot where its owner keeps the object. The renderer's
// resources list owns these records; ResetDevice rebuilds every object into
// its slot, so owners pick up the new object without further notice.
//
// Users make a record with one of the factories, then hand it to
// D3D8Renderer::AddResource, which builds the object and registers the record.
#pragma once

#include <duskrun/renderer/d3d8/direct3d8_device.h>
#include <duskrun/renderer/renderer_types.h>

namespace engine {

inline constexpr i32 kResourceTexture = 1;
inline constexpr i32 kResourceVertexBuffer = 2;
inline constexpr i32 kResourceIndexBuffer = 3;
inline constexpr u32 kResourceDynamicBuffer = 1;  // bufferFlags bit 0

class DeviceResource {
 public:
  DeviceResource() = default;
  DeviceResource(const DeviceResource&) = delete;
  DeviceResource& operator=(const DeviceResource&) = delete;
  // Frees the kept copies; the device object stays its owner's.
  virtual ~DeviceResource();

  // A texture of levelCount mipmap levels; levels[i] holds sizes[i] bytes of
  // level i as the locked level expects them (rows Pitch bytes apart). The
  // bytes are copied. levelCount 0 or a missing level gives none.
  static DeviceResource* Texture(Direct3DTexture8** slot, u32 width, u32 height, u32 levelCount, u32 usage,
                                 u32 format, const unsigned char* const* levels, const u32* sizes);
  // A vertex buffer of length bytes in the flexible vertex format, starting
  // with size bytes of data (copied, at most length).
  static DeviceResource* VertexBuffer(Direct3DVertexBuffer8** slot, u32 length, u32 vertexFormat,
                                      bool dynamic, const void* data, u32 size);
  // An index buffer of length bytes in the index format (16- or 32-bit).
  static DeviceResource* IndexBuffer(Direct3DIndexBuffer8** slot, u32 length, u32 format, const void* data,
                                     u32 size);

  i32 resourceKind = 0;                 // kResourceTexture, kResourceVertexBuffer or kResourceIndexBuffer
  unsigned char** levelData = nullptr;  // kept contents: one entry per texture level, entry 0 for a buffer
  u32* levelSizes = nullptr;            // bytes of each levelData entry
  u32 bufferFlags = 0;                  // kResourceDynamicBuffer
  u32 format = 0;                       // texture or index format; vertex format of a vertex buffer
  Direct3DTexture8** textureSlot = nullptr;  // where the owner keeps its texture
  u32 width = 0;                             // texture creation parameters
  u32 height = 0;
  u32 levels = 0;
  u32 usage = 0;
  u32 length = 0;                                      // buffer size in bytes
  Direct3DIndexBuffer8** indexBufferSlot = nullptr;    // where the owner keeps its index buffer
  Direct3DVertexBuffer8** vertexBufferSlot = nullptr;  // where the owner keeps its vertex buffer
  u32 levelDataCount = 0;                              // entries in levelData and levelSizes

 private:
  // A buffer record without its slot.
  static DeviceResource* Buffer(i32 kind, u32 length, u32 format, const void* data, u32 size);
  // Copies count blocks of contents into levelData and levelSizes.
  bool KeepContents(u32 count, const unsigned char* const* blocks, const u32* sizes);
};

}  // namespace engine
