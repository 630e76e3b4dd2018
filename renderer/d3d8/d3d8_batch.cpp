// The 2D batch on the device: the locked dynamic vertex buffer, the drawing
// slots that record into it, the flush with run merging, text, and the
// immediate 3D line strip.
#include <cstring>

#include "renderer/d3d8/batch_recording.h"
#include "renderer/d3d8/bitmap_font.h"
#include "renderer/d3d8/d3d8_renderer.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace engine {
namespace {

// Must name the same fields in the same order as LineVertex: position, then diffuse colour.
constexpr u32 kLineVertexFormat = d3d::kFvfXyz | d3d::kFvfDiffuse;

struct LineVertex {
  f32 x, y, z;
  u32 colour;
};
static_assert(sizeof(LineVertex) == 16);

// Corners of an axis-aligned rectangle in quad order: (x1, y1), (x1, y2), (x2, y1), (x2, y2).
void RectangleCorners(i32 x1, i32 y1, i32 x2, i32 y2, f32 (&x)[4], f32 (&y)[4]) {
  x[0] = x[1] = static_cast<f32>(x1);
  x[2] = x[3] = static_cast<f32>(x2);
  y[0] = y[2] = static_cast<f32>(y1);
  y[1] = y[3] = static_cast<f32>(y2);
}

void QuadCorners(const Quad& quad, f32 (&x)[4], f32 (&y)[4]) {
  for (int i = 0; i < 4; ++i) {
    x[i] = quad.points[i].x;
    y[i] = quad.points[i].y;
  }
}

void SameColour(u32 colour, u32 (&colours)[4]) { colours[0] = colours[1] = colours[2] = colours[3] = colour; }

void CopyColours(const u32* from, u32 (&colours)[4]) {
  for (int i = 0; i < 4; ++i) colours[i] = from[i];
}

}  // namespace

// Starts an empty batch. On a usable device the counts and the vertex pointer are cleared before
// any step that can fail, so after a failed begin RecordPrimitive finds a null lockedVertices and
// refuses.
i32 D3D8Renderer::BeginBatch() {
  if (deviceUsable == 0) return 0;
  vertexCount = 0;
  lockedVertices = nullptr;
  commandCount = 0;
  CloseBatch();
  // After a failed reset there may be no buffer (or no command array) to record into.
  if (batchVertexBuffer == nullptr || commands == nullptr) return 0;
  unsigned char* mapped = nullptr;
  // The discard lock gives up the old contents, so the driver can hand out fresh memory while the
  // device still reads the previous batch. Recording therefore restarts at vertex 0.
  if (batchVertexBuffer->Lock(0, 0, &mapped, d3d::kLockDiscard | d3d::kLockNoSysLock) != d3d::kOk ||
      mapped == nullptr) {
    return 0;
  }
  lockedVertices = mapped;
  batchLocked = 1;
  return 1;
}

// The one way into the batch for rectangles, quads, images and glyphs. The store carries the
// addresses of vertexCount and commandCount, so RecordQuad advances the members themselves, and
// leaves them alone when it returns 0 for lack of room.
i32 D3D8Renderer::RecordPrimitive(const f32 (&x)[4], const f32 (&y)[4], f32 tu1, f32 tv1, f32 tu2, f32 tv2,
                                  const u32 (&colours)[4], const Material* material, u32 flags) {
  if (batchLocked == 0 || lockedVertices == nullptr) return 0;
  const BatchStore store{static_cast<BatchVertex*>(lockedVertices),
                         vertexCapacity,
                         &vertexCount,
                         commands,
                         commandCapacity,
                         &commandCount};
  QuadPrimitive quad{{x[0], x[1], x[2], x[3]},
                     {y[0], y[1], y[2], y[3]},
                     tu1,
                     tv1,
                     tu2,
                     tv2,
                     {colours[0], colours[1], colours[2], colours[3]},
                     material,
                     flags};
  return RecordQuad(store, quad);
}

// Closes the batch, then draws its commands in recorded order, one draw call per run. The counts
// are not reset in this body; BeginBatch does that.
i32 D3D8Renderer::FlushBatch() {
  if (deviceUsable == 0) return 0;
  CloseBatch();
  // Without the buffer (a failed reset) there is nothing to draw from.
  if (batchVertexBuffer == nullptr) return 0;
  device->SetStreamSource(0, batchVertexBuffer, sizeof(BatchVertex));
  device->SetVertexShader(kBatchVertexFormat);
  // The triangles P0 P1 P2 and P1 P2 P3 wind in opposite directions, so with culling on, half of
  // each quad would vanish.
  if (cullConvention != 0) device->SetRenderState(d3d::kRsCullMode, d3d::kCullNone);
  // A run always holds at least its first command, so the loop advances. With materials A A B the
  // first run draws 4 triangles from vertex 0, the second 2 triangles from vertex 12; this works
  // because neighbouring commands have adjacent vertices.
  for (u32 first = 0; first < commandCount;) {
    const BatchRun run = RunStartingAt(commands, commandCount, first);
    BindMaterial(run.material, 0);
    const bool blended = (run.flags & kCommandBlended) != 0;
    // Comes after BindMaterial, so that nothing set there overrides the forced blending. Alpha
    // becomes texture alpha times vertex alpha.
    if (blended) {
      SetCachedState(d3d::kRsAlphaBlendEnable, alphaBlendState, 1);
      SetCachedState(d3d::kRsAlphaTestEnable, alphaTestState, 0);
      SetCachedState(d3d::kRsZWriteEnable, depthWriteState, 0);
      device->SetTextureStageState(0, d3d::kTssAlphaArg1, d3d::kTaDiffuse);
      device->SetTextureStageState(0, d3d::kTssAlphaArg2, d3d::kTaTexture);
      device->SetTextureStageState(0, d3d::kTssAlphaOp, d3d::kTopModulate);
    }
    // Switches filtering only when linear filtering is on; otherwise the restore after the draw
    // would turn on a filter that was off before.
    const bool pointSampled = (run.flags & kCommandPointSampled) != 0 && linearFiltering != 0;
    if (pointSampled) SetTextureFiltering(0);
    device->DrawPrimitive(d3d::kPrimitiveTriangleList, run.firstVertex, run.primitiveCount);
    if (pointSampled) SetTextureFiltering(1);
    // Stage 0 goes back to taking its alpha from the texture alone, so the modulation does not
    // reach the next run.
    if (blended) {
      device->SetTextureStageState(0, d3d::kTssAlphaArg1, d3d::kTaTexture);
      device->SetTextureStageState(0, d3d::kTssAlphaArg2, d3d::kTaDiffuse);
      device->SetTextureStageState(0, d3d::kTssAlphaOp, d3d::kTopSelectArg1);
    }
    first += run.commandCount;
  }
  return 1;
}

// Sorts the corners first, so a rectangle given from bottom right to top left records the same
// points.
i32 D3D8Renderer::FillRect(i32 x1, i32 y1, i32 x2, i32 y2, u32 colour) {
  f32 x[4], y[4];
  u32 colours[4];
  RectangleCorners(x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1, x, y);
  SameColour(colour, colours);
  return RecordPrimitive(x, y, 0.0f, 0.0f, 0.0f, 0.0f, colours, nullptr, BlendedByAlpha(colour));
}

// One colour for all corners, whose alpha byte picks the flag: 0x80FFFFFF records a blended
// command, 0x00FFFFFF an unblended one.
i32 D3D8Renderer::DrawQuad(const Quad* quad, f32 tu1, f32 tv1, f32 tu2, f32 tv2, u32 colour,
                           const Material* material) {
  if (quad == nullptr) return 0;
  f32 x[4], y[4];
  u32 colours[4];
  QuadCorners(*quad, x, y);
  SameColour(colour, colours);
  return RecordPrimitive(x, y, tu1, tv1, tu2, tv2, colours, material, BlendedByAlpha(colour));
}

// Reads four colours, in the order P0 to P3. The command is blended whatever their alpha bytes
// are.
i32 D3D8Renderer::DrawQuadGradient(const Quad* quad, f32 tu1, f32 tv1, f32 tu2, f32 tv2,
                                   const u32* colourArray, const Material* material) {
  if (quad == nullptr || colourArray == nullptr) return 0;
  f32 x[4], y[4];
  u32 colours[4];
  QuadCorners(*quad, x, y);
  CopyColours(colourArray, colours);
  return RecordPrimitive(x, y, tu1, tv1, tu2, tv2, colours, material, kCommandBlended);
}

// Corners are not sorted, unlike in FillRect: P0 sits at (x1, y1) and takes (tu1, tv1), so passing
// x1 greater than x2 mirrors the image.
i32 D3D8Renderer::DrawImage(i32 x1, i32 y1, i32 x2, i32 y2, f32 tu1, f32 tv1, f32 tu2, f32 tv2, u32 colour,
                            const Material* material) {
  f32 x[4], y[4];
  u32 colours[4];
  RectangleCorners(x1, y1, x2, y2, x, y);
  SameColour(colour, colours);
  return RecordPrimitive(x, y, tu1, tv1, tu2, tv2, colours, material, BlendedByAlpha(colour));
}

// The four colours belong to (x1, y1), (x1, y2), (x2, y1) and (x2, y2), in that order, not
// clockwise around the rectangle.
i32 D3D8Renderer::DrawImageGradient(i32 x1, i32 y1, i32 x2, i32 y2, f32 tu1, f32 tv1, f32 tu2, f32 tv2,
                                    const u32* colourArray, const Material* material) {
  if (colourArray == nullptr) return 0;
  f32 x[4], y[4];
  u32 colours[4];
  RectangleCorners(x1, y1, x2, y2, x, y);
  CopyColours(colourArray, colours);
  return RecordPrimitive(x, y, tu1, tv1, tu2, tv2, colours, material, kCommandBlended);
}

i32 D3D8Renderer::DrawImageWhole(i32 x1, i32 y1, i32 x2, i32 y2, u32 colour, const Material* material) {
  return DrawImage(x1, y1, x2, y2, 0.0f, 0.0f, 1.0f, 1.0f, colour, material);
}

// Like DrawImage, but adds the point-sampling flag, which FlushBatch acts on when linear filtering
// is on. Neighbouring glyphs that share material and flags merge into one draw call.
i32 D3D8Renderer::DrawImagePixelExact(i32 x1, i32 y1, i32 x2, i32 y2, f32 tu1, f32 tv1, f32 tu2, f32 tv2,
                                      u32 colour, const Material* material) {
  f32 x[4], y[4];
  u32 colours[4];
  RectangleCorners(x1, y1, x2, y2, x, y);
  SameColour(colour, colours);
  return RecordPrimitive(x, y, tu1, tv1, tu2, tv2, colours, material,
                         kCommandPointSampled | BlendedByAlpha(colour));
}

i32 D3D8Renderer::FillTriangle(const Triangle*, u32) { return 1; }
i32 D3D8Renderer::DrawLine(i32, i32, i32, i32, u32) { return 1; }
i32 D3D8Renderer::FillQuad(const Quad*, u32, u32) { return 1; }

// Drops DrawFontText's result, so once a font is set even a null or empty text returns 1.
i32 D3D8Renderer::DrawText(i32 x, i32 y, const char* text, u32 colour) {
  if (currentFont == nullptr) return 0;
  DrawFontText(*currentFont, this, x, y, text, colour);
  return 1;
}

// Draws at once through a temporary vertex buffer, outside the batch and its commands. Needs at
// least two points.
i32 D3D8Renderer::DrawLineStrip(const Vector3* points, u32 count, i32 closed, u32 colour) {
  if (points == nullptr || count <= 1 || device == nullptr) return 0;
  // A closed strip repeats its first point at the end: 4 points become 5 vertices and 4 segments.
  const u32 n = count + (closed != 0 ? 1 : 0);
  // The first test catches count + 1 wrapping to 0, the second keeps the byte size within 32 bits:
  // at 16 bytes a vertex, n may reach 0x0FFFFFFF.
  if (n < count || n > 0xFFFFFFFFu / sizeof(LineVertex)) return 0;
  Direct3DVertexBuffer8* lines = nullptr;
  if (device->CreateVertexBuffer(n * sizeof(LineVertex), d3d::kUsageWriteOnly, kLineVertexFormat,
                                 d3d::kPoolDefault, &lines) < 0 ||
      lines == nullptr) {
    return 0;
  }
  Matrix4 identity{};
  // With an identity world matrix the points are taken as world coordinates. The matrix stays set
  // on return.
  identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
  device->SetTransform(d3d::kTransformWorld, &identity);
  // Without the lock the buffer holds no points: draw nothing rather than whatever it holds.
  unsigned char* mapped = nullptr;
  if (lines->Lock(0, 0, &mapped, d3d::kLockDiscard) != d3d::kOk || mapped == nullptr) {
    lines->Release();
    return 0;
  }
  auto* out = reinterpret_cast<LineVertex*>(mapped);
  for (u32 i = 0; i < n; ++i) {
    // Index count occurs only in a closed strip and wraps to the first point.
    const Vector3& point = points[i < count ? i : 0];
    out[i] = LineVertex{point.x, point.y, point.z, colour};
  }
  lines->Unlock();
  BindMaterial(nullptr, 0);
  device->SetStreamSource(0, lines, sizeof(LineVertex));
  device->SetVertexShader(kLineVertexFormat);
  device->DrawPrimitive(d3d::kPrimitiveLineStrip, 0, n - 1);
  lineVertexCount += static_cast<i32>(n);
  // The device holds its own reference to the current stream source, so this gives up only the
  // local one.
  lines->Release();
  return 1;
}

}  // namespace engine

#pragma pop_macro("DrawText")
