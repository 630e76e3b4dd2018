// Vertex generation, command recording and run merging of the 2D batch. None
// of it needs the device: it works on any store of vertices and commands, the
// mapped batch buffer in the renderer or plain memory in tests and benchmarks.
#pragma once

#include <cstddef>

#include <duskrun/renderer/d3d8/batch_command.h>

namespace engine {

// Where primitives are recorded, with both capacities.
struct BatchStore {
  BatchVertex* vertices;  // room for vertexCapacity vertices
  u32 vertexCapacity;
  u32* vertexCount;
  BatchCommand* commands;  // room for commandCapacity commands
  u32 commandCapacity;
  u32* commandCount;
};

// A quad to record: corner points P0 .. P3 (P0 at (tu1, tv1), P1 at (tu1, tv2),
// P2 at (tu2, tv1), P3 opposite P0), its texture rectangle and corner colours.
struct QuadPrimitive {
  f32 x[4];
  f32 y[4];
  f32 tu1, tv1, tu2, tv2;
  u32 colours[4];
  const Material* material;
  u32 flags;
};
// The vertex writer loads each of these groups with one 16-byte load.
static_assert(offsetof(QuadPrimitive, y) == offsetof(QuadPrimitive, x) + 16);
static_assert(offsetof(QuadPrimitive, tv2) == offsetof(QuadPrimitive, tu1) + 12);

// Writes the quad's six vertices (P0 P1 P2, P1 P2 P3) and appends its command.
// 0, recording nothing, when six more vertices or one more command do not fit.
i32 RecordQuad(const BatchStore& store, const QuadPrimitive& quad);

// kCommandBlended when the colour's alpha byte is non-zero, else 0.
inline u32 BlendedByAlpha(u32 colour) { return colour >= 0x01000000u ? kCommandBlended : 0; }

// A run of neighbouring commands with the same material and flags, drawn by one call.
struct BatchRun {
  u32 firstCommand;    // index of the run's first command
  u32 commandCount;    // commands in the run
  u32 firstVertex;     // the first command's firstVertex
  u32 primitiveCount;  // sum over the run
  const Material* material;
  u32 flags;
};

// The run that starts at command index first (first < count).
BatchRun RunStartingAt(const BatchCommand* commands, u32 count, u32 first);

}  // namespace engine
