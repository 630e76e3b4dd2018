// Front- and back-buffer captures into the caller's buffer (bottom row first),
// and the screenshot that saves the front buffer as a BMP file.
#include <algorithm>
#include <cstring>

#include "renderer/d3d8/d3d8_renderer.h"
#include "renderer/image/cz_image.h"

namespace engine {
namespace {

// Unlocks and releases the surface on every way out of a capture.
class LockedSurface {
 public:
  explicit LockedSurface(Direct3DSurface8* surface) : surface_(surface) {}
  ~LockedSurface() {
    if (locked_) surface_->UnlockRect();
    surface_->Release();
  }
  bool Lock(LockedRect* rect) {
    locked_ = surface_->LockRect(rect, d3d::kLockReadOnly) == d3d::kOk && rect->pBits != nullptr;
    return locked_;
  }

 private:
  Direct3DSurface8* surface_;
  bool locked_ = false;
};

}  // namespace

i32 D3D8Renderer::CaptureFrontBuffer(unsigned char* pixels) {
  if (pixels == nullptr || device == nullptr) return 0;
  Direct3DSurface8* surface = nullptr;
  if (device->CreateImageSurface(selected.width, selected.height, d3d::kFormatA8R8G8B8, &surface) < 0 ||
      surface == nullptr) {
    return 0;
  }
  LockedSurface image(surface);
  if (device->GetFrontBuffer(surface) < 0) return 0;
  LockedRect locked{};
  if (!image.Lock(&locked)) return 0;

  i32 originX = 0;
  i32 originY = 0;
  if (selected.fullScreen == 0) {
    Viewport client{};
    windowClock.GetClientRect(window, &client);
    originX = client.left;
    originY = client.top;
    windowClock.ClientToScreen(window, &originX, &originY);
  }
  // The surface holds selected.width × selected.height pixels: parts of the
  // window outside it (a window partly off the screen) come out black.
  const i64 imageWidth = selected.width;
  const i64 imageHeight = selected.height;
  const auto* bits = static_cast<const unsigned char*>(locked.pBits);
  unsigned char* out = pixels;
  for (i32 r = 0; r < screenHeight; ++r) {
    const i64 sourceRow = static_cast<i64>(originY) + screenHeight - 1 - r;
    for (i32 column = 0; column < screenWidth; ++column, out += 3) {
      const i64 sourceColumn = static_cast<i64>(originX) + column;
      if (sourceRow < 0 || sourceRow >= imageHeight || sourceColumn < 0 || sourceColumn >= imageWidth) {
        out[0] = out[1] = out[2] = 0;
        continue;
      }
      std::memcpy(out, bits + sourceRow * locked.Pitch + sourceColumn * 4, 3);
    }
  }
  return 1;
}

i32 D3D8Renderer::CaptureBackBuffer(unsigned char* pixels) {
  if (pixels == nullptr || device == nullptr) return 0;
  Direct3DSurface8* surface = nullptr;
  if (device->GetBackBuffer(0, d3d::kBackBufferMono, &surface) < 0 || surface == nullptr) return 0;
  LockedSurface back(surface);
  LockedRect locked{};
  if (!back.Lock(&locked)) return 0;
  // A row never reads past the surface's own pitch (a 16-bit back buffer has
  // half the bytes); what it lacks is left zero.
  const std::size_t rowBytes = static_cast<std::size_t>(screenWidth) * 4;
  const std::size_t copied = std::min<std::size_t>(rowBytes, locked.Pitch > 0 ? locked.Pitch : 0);
  const auto* bits = static_cast<const unsigned char*>(locked.pBits);
  for (i32 r = 0; r < screenHeight; ++r) {
    unsigned char* out = pixels + static_cast<std::size_t>(screenHeight - 1 - r) * rowBytes;
    std::memcpy(out, bits + static_cast<std::size_t>(r) * locked.Pitch, copied);
    std::memset(out + copied, 0, rowBytes - copied);
  }
  return 1;
}

i32 D3D8Renderer::SaveScreenshot(const char* path) {
  CZImage image;
  if (image.Create(screenWidth, screenHeight, 24, 1) == 0) return 0;
  if (CaptureFrontBuffer(image.pixels) == 0) return 0;
  image.FlipVertical();
  return image.SaveBmp(path);
}

}  // namespace engine
