#include "renderer/d3d8/batch_recording.h"

// Quads are written with SSE2 where the target has it (x86-64 always does) and
// field by field elsewhere, such as the 32-bit build for processors without it.
// DUSKRUN_SCALAR_BATCH picks the field-by-field writer anyway, for its tests.
#if defined(__SSE2__) && !defined(DUSKRUN_SCALAR_BATCH)
#define DUSKRUN_SSE2_BATCH 1
#include <emmintrin.h>
#endif

namespace engine {

namespace {

#if defined(DUSKRUN_SSE2_BATCH)
// A vertex in two 16-byte registers: x y z rhw, and diffuse tu tv plus one spare lane.
struct VertexLanes {
  __m128 position;
  __m128 rest;
};

// The four corners' lanes from four 16-byte loads (x, y, colours, texture rectangle)
// and twelve shuffles, against twenty single loads and as many shuffles corner by corner.
inline void CornerLanes(const QuadPrimitive& quad, VertexLanes (&p)[4]) {
  const __m128 zRhw = _mm_setr_ps(0.0f, 1.0f, 0.0f, 0.0f);
  const __m128 x = _mm_loadu_ps(quad.x);
  const __m128 y = _mm_loadu_ps(quad.y);
  const __m128 xy01 = _mm_unpacklo_ps(x, y);  // x0 y0 x1 y1
  const __m128 xy23 = _mm_unpackhi_ps(x, y);  // x2 y2 x3 y3
  p[0].position = _mm_movelh_ps(xy01, zRhw);
  p[1].position = _mm_shuffle_ps(xy01, zRhw, _MM_SHUFFLE(1, 0, 3, 2));
  p[2].position = _mm_movelh_ps(xy23, zRhw);
  p[3].position = _mm_shuffle_ps(xy23, zRhw, _MM_SHUFFLE(1, 0, 3, 2));
  const __m128 c = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(quad.colours)));
  const __m128 t = _mm_loadu_ps(&quad.tu1);                      // tu1 tv1 tu2 tv2
  const __m128 ct01 = _mm_unpacklo_ps(c, t);                     // c0 tu1 c1 tv1
  const __m128 ct23 = _mm_unpackhi_ps(c, t);                     // c2 tu2 c3 tv2
  p[0].rest = _mm_shuffle_ps(ct01, t, _MM_SHUFFLE(0, 1, 1, 0));  // c0 tu1 tv1
  p[1].rest = _mm_shuffle_ps(ct01, t, _MM_SHUFFLE(0, 3, 1, 2));  // c1 tu1 tv2
  p[2].rest = _mm_shuffle_ps(ct23, t, _MM_SHUFFLE(0, 1, 1, 0));  // c2 tu2 tv1
  p[3].rest = _mm_shuffle_ps(ct23, t, _MM_SHUFFLE(0, 3, 1, 2));  // c3 tu2 tv2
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
inline void StoreQuadVertices(BatchVertex* out, const QuadPrimitive& quad) {
  VertexLanes p[4];
  CornerLanes(quad, p);
  StoreAndSpill(out + 0, p[0]);
  StoreAndSpill(out + 1, p[1]);
  StoreAndSpill(out + 2, p[2]);
  StoreAndSpill(out + 3, p[1]);
  StoreAndSpill(out + 4, p[2]);
  StoreExactly(out + 5, p[3]);
}
#else
// One corner's vertex, field by field, straight into the store: a whole-vertex
// temporary would be built on the stack and copied back out.
inline void StoreVertex(BatchVertex* out, const QuadPrimitive& quad, int corner, f32 tu, f32 tv) {
  out->x = quad.x[corner];
  out->y = quad.y[corner];
  out->z = 0.0f;
  out->rhw = 1.0f;
  out->diffuse = quad.colours[corner];
  out->tu = tu;
  out->tv = tv;
}

// P0 and P1 take tu1, P2 and P3 tu2; P0 and P2 take tv1, P1 and P3 tv2.
inline void StoreQuadVertices(BatchVertex* out, const QuadPrimitive& quad) {
  StoreVertex(out + 0, quad, 0, quad.tu1, quad.tv1);  // first triangle P0 P1 P2
  StoreVertex(out + 1, quad, 1, quad.tu1, quad.tv2);
  StoreVertex(out + 2, quad, 2, quad.tu2, quad.tv1);
  StoreVertex(out + 3, quad, 1, quad.tu1, quad.tv2);  // second triangle P1 P2 P3
  StoreVertex(out + 4, quad, 2, quad.tu2, quad.tv1);
  StoreVertex(out + 5, quad, 3, quad.tu2, quad.tv2);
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
  StoreQuadVertices(store.vertices + first, quad);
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
