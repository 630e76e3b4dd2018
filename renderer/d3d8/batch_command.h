// The 2D batch's plain data: one pre-transformed vertex and one recorded
// primitive (a command), laid out as the device and the flush expect them.
#pragma once

#include <duskrun/renderer/renderer_types.h>

namespace engine {

// Flexible vertex format of a batch vertex: XYZRHW | DIFFUSE | TEX1.
inline constexpr u32 kBatchVertexFormat = 0x144;

struct BatchVertex {
  f32 x;        // screen x in pixels
  f32 y;        // screen y in pixels
  f32 z;        // always 0.0
  f32 rhw;      // always 1.0
  u32 diffuse;  // 0xAARRGGBB
  f32 tu;       // texture coordinates
  f32 tv;
};
static_assert(sizeof(BatchVertex) == 28);

// Command flags.
inline constexpr u32 kCommandBlended = 1;       // draw with alpha blending forced on
inline constexpr u32 kCommandPointSampled = 2;  // draw with point filtering

struct BatchCommand {
  u32 primitiveCount;        // triangles drawn by the command (2 for every primitive)
  u32 firstVertex;           // index of the command's first vertex in the batch vertex buffer
  const Material* material;  // material to bind, or none for untextured drawing
  u32 flags;                 // kCommandBlended, kCommandPointSampled
};
// 16 bytes on the 32-bit target; the material pointer widens it on 64-bit ones.
static_assert(sizeof(void*) != 4 || sizeof(BatchCommand) == 16);

}  // namespace engine
