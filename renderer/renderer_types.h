// Plain records that flow through the renderer interface.
#pragma once

#include <cstdint>

namespace engine {

using i32 = std::int32_t;
using u32 = std::uint32_t;
using i64 = std::int64_t;
using u64 = std::uint64_t;
using f32 = float;

// A native window handle (HWND on Windows), passed through untouched.
using WindowHandle = void*;

inline constexpr u32 kDescriptionTextSize = 256;

// One candidate device configuration, built by EnumerateDevices.
struct DeviceDescription {
  char text[kDescriptionTextSize];  // NUL-terminated: adapter name, device-kind tag, mode suffix
  u32 width;                        // display mode width; the desktop width for the windowed description
  u32 height;                       // display mode height in pixels
  i32 bitsPerPixel;                 // BitsOfFormat(displayFormat)
  i32 fullScreen;                   // 1 for a full-screen mode, 0 for rendering into a desktop window
  u32 adapter;                      // adapter ordinal
  u32 deviceType;                   // device type code: hardware (1) or reference (2)
  u32 behaviourFlags;               // vertex processing flags for device creation
  u32 displayFormat;                // display mode format, also the back-buffer format
  u32 depthStencilFormat;           // depth-stencil format chosen for this configuration
};

// A rectangle in pixels; right and bottom are exclusive.
struct Viewport {
  i32 left;
  i32 top;
  i32 right;
  i32 bottom;
};

// Sixteen f32 laid out as Direct3D's matrix: row by row, row vectors.
struct Matrix4 {
  f32 _11, _12, _13, _14;
  f32 _21, _22, _23, _24;
  f32 _31, _32, _33, _34;
  f32 _41, _42, _43, _44;
};

struct Vector3 {
  f32 x;
  f32 y;
  f32 z;
};

// The point records of the 2D primitives: x and y in pixels (or fractions of
// the screen for the normalized operations).
struct Triangle {
  Vector3 points[3];
};
struct Quad {
  Vector3 points[4];
};

// Fog settings, seven 32-bit words.
struct FogParams {
  u32 colour;    // fog colour, 0xAARRGGBB
  i32 mode;      // 1 exponential, 2 exponential squared, 3 linear; anything else none
  f32 start;     // start distance of linear fog
  f32 end;       // end distance of linear fog
  f32 density;   // density of exponential fog
  i32 rangeFog;  // range-based fog (vertex fog only)
  i32 pixelFog;  // non-zero: per-pixel fog; zero: vertex fog
};

// Records owned by the renderer's user; the drawing operations define what
// they read from them.
struct Camera;
struct Material;
struct Font;

}  // namespace engine
