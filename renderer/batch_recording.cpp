#include "renderer/batch_recording.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// One corner's vertex: its point, colour and texture coordinates.
struct Corner {
  f32 x, y;
  u32 diffuse;
  f32 tu, tv;
};

#if defined(__SSE2__)
// A vertex in two 16-byte registers: x y z rhw, and diffuse tu tv plus one spare lane.
struct VertexLanes {
  __m128 position;
  __m128 rest;
};

inline VertexLanes Lanes(const Corner& c) {
  const __m128 zRhw = _mm_setr_ps(0.0f, 1.0f, 0.0f, 0.0f);
  const __m128 xy = _mm_unpacklo_ps(_mm_set_ss(c.x), _mm_set_ss(c.y));
  const __m128 diffuse = _mm_castsi128_ps(_mm_cvtsi32_si128(static_cast<int>(c.diffuse)));
  const __m128 diffuseTu = _mm_unpacklo_ps(diffuse, _mm_set_ss(c.tu));
  return {_mm_movelh_ps(xy, zRhw), _mm_movelh_ps(diffuseTu, _mm_set_ss(c.tv))};
}

// Two 16-byte stores: the whole vertex and, in the spare lane, 4 bytes past it,
// which the next vertex's first store overwrites.
inline void StoreAndSpill(BatchVertex* out, const VertexLanes& v) {
  auto* at = reinterpret_cast<float*>(out);
  _mm_storeu_ps(at, v.position);
  _mm_storeu_ps(at + 4, v.rest);
}

// The last vertex of the quad writes nothing past itself: the store may end there.
inline void StoreExactly(BatchVertex* out, const VertexLanes& v) {
  auto* at = reinterpret_cast<float*>(out);
  _mm_storeu_ps(at, v.position);
  _mm_storel_pi(reinterpret_cast<__m64*>(at + 4), v.rest);
  _mm_store_ss(at + 6, _mm_movehl_ps(v.rest, v.rest));
}

// The six vertices P0 P1 P2, P1 P2 P3 in order, so each spill is overwritten next.
inline void StoreQuadVertices(BatchVertex* out, const Corner (&c)[4]) {
  const VertexLanes p0 = Lanes(c[0]), p1 = Lanes(c[1]), p2 = Lanes(c[2]), p3 = Lanes(c[3]);
  StoreAndSpill(out + 0, p0);
  StoreAndSpill(out + 1, p1);
  StoreAndSpill(out + 2, p2);
  StoreAndSpill(out + 3, p1);
  StoreAndSpill(out + 4, p2);
  StoreExactly(out + 5, p3);
}
#else
// Field by field, straight into the store: a whole-vertex temporary would be
// built on the stack and copied back out.
inline void StoreVertex(BatchVertex* out, const Corner& c) {
  out->x = c.x;
  out->y = c.y;
  out->z = 0.0f;
  out->rhw = 1.0f;
  out->diffuse = c.diffuse;
  out->tu = c.tu;
  out->tv = c.tv;
}

inline void StoreQuadVertices(BatchVertex* out, const Corner (&c)[4]) {
  static constexpr int kCorners[6] = {0, 1, 2, 1, 2, 3};
  for (int i = 0; i < 6; ++i) StoreVertex(out + i, c[kCorners[i]]);
}
#endif

}  // namespace

// Straight-line on purpose: this runs for every primitive of every frame, and a
// loop over a corner table kept a branch per vertex in the generated code.
i32 RecordQuad(const BatchStore& store, const QuadPrimitive& quad) {
  const u32 first = *store.vertexCount;
  const u32 command = *store.commandCount;
  if (first > store.vertexCapacity || store.vertexCapacity - first < 6) return 0;
  if (command >= store.commandCapacity) return 0;
  // P0 and P1 take tu1, P2 and P3 tu2; P0 and P2 take tv1, P1 and P3 tv2.
  const Corner corners[4] = {{quad.x[0], quad.y[0], quad.colours[0], quad.tu1, quad.tv1},
                             {quad.x[1], quad.y[1], quad.colours[1], quad.tu1, quad.tv2},
                             {quad.x[2], quad.y[2], quad.colours[2], quad.tu2, quad.tv1},
                             {quad.x[3], quad.y[3], quad.colours[3], quad.tu2, quad.tv2}};
  StoreQuadVertices(store.vertices + first, corners);
  store.commands[command] = BatchCommand{2, first, quad.material, quad.flags};
  *store.vertexCount = first + 6;
  *store.commandCount = command + 1;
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
