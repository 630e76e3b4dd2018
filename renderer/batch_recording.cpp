#include "renderer/batch_recording.h"

namespace engine {

i32 RecordQuad(const BatchStore& store, const QuadPrimitive& quad) {
  const u32 first = *store.vertexCount;
  if (first > store.vertexCapacity || store.vertexCapacity - first < 6) return 0;
  if (*store.commandCount >= store.commandCapacity) return 0;
  // Corner order of the two triangles and the texture corner of each vertex.
  static constexpr int kCorners[6] = {0, 1, 2, 1, 2, 3};
  BatchVertex* out = store.vertices + first;
  for (int i = 0; i < 6; ++i) {
    const int corner = kCorners[i];
    const bool right = corner >= 2;                  // P2, P3 take tu2
    const bool bottom = corner == 1 || corner == 3;  // P1, P3 take tv2
    out[i] = BatchVertex{quad.x[corner],
                         quad.y[corner],
                         0.0f,
                         1.0f,
                         quad.colours[corner],
                         right ? quad.tu2 : quad.tu1,
                         bottom ? quad.tv2 : quad.tv1};
  }
  store.commands[*store.commandCount] = BatchCommand{2, first, quad.material, quad.flags};
  *store.vertexCount = first + 6;
  ++*store.commandCount;
  return 1;
}

BatchRun RunStartingAt(const BatchCommand* commands, u32 count, u32 first) {
  const BatchCommand& head = commands[first];
  BatchRun run{first, 0, head.firstVertex, 0, head.material, head.flags};
  for (u32 i = first; i < count; ++i) {
    if (commands[i].material != head.material || commands[i].flags != head.flags) break;
    run.primitiveCount += commands[i].primitiveCount;
    ++run.commandCount;
  }
  return run;
}

}  // namespace engine
