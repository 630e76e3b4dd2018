/*
 * Builds and frees the records from which default-pool textures and buffers can be created again.
 * The factories check their arguments, fill in the creation parameters and have KeepContents copy
 * the initial bytes; VertexBuffer and IndexBuffer share Buffer for this and add their slot
 * afterwards. A refused argument or a failed copy gives null, with the partly built record already
 * deleted. Slots are only stored here, never read or written through.
 */
#include "renderer/d3d8/device_resource.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace engine {

DeviceResource::~DeviceResource() {
  for (u32 i = 0; i < levelDataCount; ++i) delete[] levelData[i];
  delete[] levelData;
  delete[] levelSizes;
}

// Expects a fresh record, since it overwrites the array pointers without freeing them. On false
// the record may be half filled, and the caller has to delete it.
bool DeviceResource::KeepContents(u32 count, const unsigned char* const* blocks, const u32* sizes) {
  // The trailing parentheses set each entry to null, so the destructor can run after a copy that
  // stopped partway.
  levelData = new (std::nothrow) unsigned char*[count]();
  levelSizes = new (std::nothrow) u32[count]();
  if (levelData == nullptr || levelSizes == nullptr) return false;
  // Set only once both arrays exist, because the destructor uses it to index levelData.
  levelDataCount = count;
  for (u32 i = 0; i < count; ++i) {
    if (sizes[i] != 0 && blocks[i] == nullptr) return false;
    // An empty block still gets one byte, so its entry is not null, while levelSizes records 0.
    levelData[i] = new (std::nothrow) unsigned char[sizes[i] == 0 ? 1 : sizes[i]];
    if (levelData[i] == nullptr) return false;
    if (sizes[i] != 0) std::memcpy(levelData[i], blocks[i], sizes[i]);
    levelSizes[i] = sizes[i];
  }
  return true;
}

DeviceResource* DeviceResource::Texture(Direct3DTexture8** slot, u32 width, u32 height, u32 levelCount,
                                        u32 usage, u32 format, const unsigned char* const* levels,
                                        const u32* sizes) {
  if (slot == nullptr || levelCount == 0 || levels == nullptr || sizes == nullptr) return nullptr;
  auto* resource = new DeviceResource;
  resource->resourceKind = kResourceTexture;
  resource->textureSlot = slot;
  resource->width = width;
  resource->height = height;
  resource->levels = levelCount;
  resource->usage = usage;
  resource->format = format;
  if (!resource->KeepContents(levelCount, levels, sizes)) {
    delete resource;
    return nullptr;
  }
  return resource;
}

DeviceResource* DeviceResource::Buffer(i32 kind, u32 length, u32 format, const void* data, u32 size) {
  if (length == 0) return nullptr;
  auto* resource = new DeviceResource;
  resource->resourceKind = kind;
  resource->length = length;
  resource->format = format;
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Without data nothing is kept, and surplus data is cut: 100 bytes offered to a 64-byte buffer
  // keep 64.
  const u32 kept = data == nullptr ? 0 : std::min(size, length);
  // The addresses of these two locals serve as arrays of one element, so a buffer is stored like a
  // texture with a single level.
  if (!resource->KeepContents(1, &bytes, &kept)) {
    delete resource;
    return nullptr;
  }
  return resource;
}

DeviceResource* DeviceResource::VertexBuffer(Direct3DVertexBuffer8** slot, u32 length, u32 vertexFormat,
                                             bool dynamic, const void* data, u32 size) {
  // Tested before Buffer runs, so a missing slot costs no allocation.
  if (slot == nullptr) return nullptr;
  DeviceResource* resource = Buffer(kResourceVertexBuffer, length, vertexFormat, data, size);
  if (resource != nullptr) {
    resource->vertexBufferSlot = slot;
    resource->bufferFlags = dynamic ? kResourceDynamicBuffer : 0;
  }
  return resource;
}

DeviceResource* DeviceResource::IndexBuffer(Direct3DIndexBuffer8** slot, u32 length, u32 format,
                                            const void* data, u32 size) {
  if (slot == nullptr) return nullptr;
  DeviceResource* resource = Buffer(kResourceIndexBuffer, length, format, data, size);
  if (resource != nullptr) resource->indexBufferSlot = slot;
  return resource;
}

}  // namespace engine
