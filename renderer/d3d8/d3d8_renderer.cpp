#include "renderer/d3d8/d3d8_renderer.h"

namespace engine {
namespace {

// Gives back the holder's one reference and forgets the object.
template <typename Object>
void ReleaseOnce(Object*& object) {
  if (object == nullptr) return;
  object->Release();
  object = nullptr;
}

}  // namespace

D3D8Renderer::D3D8Renderer() : D3D8Renderer(SystemDirect3D8Library()) {}

D3D8Renderer::D3D8Renderer(Direct3D8Library& library, WindowClock& windows)
    : direct3dLibrary(library), windowClock(windows) {
  ReleaseAll();
  // A missing Direct3D stays none: the enumeration then finds nothing and
  // device creation asks again.
  direct3d = direct3dLibrary.Direct3DCreate8(d3d::kSdkVersion);
}

D3D8Renderer::~D3D8Renderer() {
  ReleaseAll();
  resources.DeleteAll();
}

void D3D8Renderer::ReleaseAll() {
  resources.DeleteAll();
  CloseBatch();
  ReleaseOnce(batchVertexBuffer);
  // The last binding belongs to the device going away: a texture bound on it
  // is not bound on the next device, so the next binding must be sent.
  if (device != nullptr) {
    boundMaterial = nullptr;
    boundTexture = nullptr;
  }
  ReleaseOnce(device);
  ReleaseOnce(direct3d);
  vertexCapacity = kBatchVertexCapacity;
  vertexCount = 0;
  lockedVertices = nullptr;
  batchLocked = 0;
  delete[] commands;
  commands = nullptr;
  commandCount = 0;
  commandCapacity = kBatchCommandCapacity;
  blendModeState = kStateNotSet;
  cullConvention = kStateNotSet;
  ResetState();
}

void D3D8Renderer::CloseBatch() {
  if (batchLocked != 0 && batchVertexBuffer != nullptr) batchVertexBuffer->Unlock();
  batchLocked = 0;
  lockedVertices = nullptr;
}

i32 D3D8Renderer::Shutdown() {
  ReleaseAll();
  return 1;
}

}  // namespace engine
