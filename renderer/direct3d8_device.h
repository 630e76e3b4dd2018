// The renderer's view of a Direct3D 8 device and the device objects it holds.
// Only what the renderer object itself needs (giving references back) is here;
// the device operations join with device creation.
#pragma once

#include <cstdint>

namespace engine {

// A reference-counted device object; the holder gives its reference back with Release.
class Direct3DUnknown {
 public:
  // Drops one reference; the object is gone when the returned count is 0.
  virtual std::uint32_t Release() = 0;

 protected:
  ~Direct3DUnknown() = default;
};

// The device created for a window (IDirect3DDevice8).
class Direct3DDevice8 : public Direct3DUnknown {
 protected:
  ~Direct3DDevice8() = default;
};

// A vertex buffer of the device (IDirect3DVertexBuffer8).
class Direct3DVertexBuffer8 : public Direct3DUnknown {
 protected:
  ~Direct3DVertexBuffer8() = default;
};

}  // namespace engine
