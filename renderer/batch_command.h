// One recorded 2D primitive of the batch: where its vertices are and how to draw them.
#pragma once

#include "renderer/renderer_types.h"

namespace engine {

struct BatchCommand {
  u32 primitiveCount;        // triangles drawn by the command
  u32 firstVertex;           // index of the command's first vertex in the batch vertex buffer
  const Material* material;  // material to bind, or none for untextured drawing
  u32 flags;                 // bit 0 blended, bit 1 point-sampled
};

}  // namespace engine
