// The 2D batch's recording against ImDrawList, the best-known 2D batcher, for
// the same N textured, coloured quads (one texture, no clipping work), each into
// memory reserved before the timed loop:
// - ours: RecordQuad, six vertices of 28 bytes and one command per quad;
// - ImDrawList: PrimReserve(6, 4) and PrimRectUV per quad, as it draws an image:
//   four vertices of 20 bytes and six 16-bit indices.
// Also the memcpy of our vertex bytes, the earlier peer, as a figure.
// The closing lines print quads per second, ours / ImDrawList's (goal >= 1.0).
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "renderer/d3d8/batch_recording.h"
#include "renderer/d3d8/draw_records.h"
#include "time_keeping_reporter.h"

namespace engine {
namespace {

// The same rectangles for both: a grid of 12 x 12 quads on a 16-pixel pitch,
// texture rectangle (0, 0) - (1, 1), an opaque colour that changes per quad.
struct Rect {
  f32 x1, y1, x2, y2;
  u32 colour;
};

std::vector<Rect> Rects(i64 count) {
  std::vector<Rect> rects;
  for (i64 i = 0; i < count; ++i) {
    const auto x = static_cast<f32>(i % 40) * 16.0f;
    const auto y = static_cast<f32>(i / 40 % 40) * 16.0f;
    rects.push_back(Rect{x, y, x + 12, y + 12, 0xFF000000u | static_cast<u32>(i) * 0x010203u});
  }
  return rects;
}

// Material of the one texture: its identity is all the batch looks at.
const Material kTexture{nullptr, 0};

void BM_OurBatch(benchmark::State& state) {
  const std::vector<Rect> rects = Rects(state.range(0));
  std::vector<QuadPrimitive> quads;
  for (const Rect& r : rects) {
    quads.push_back(QuadPrimitive{{r.x1, r.x1, r.x2, r.x2},
                                  {r.y1, r.y2, r.y1, r.y2},
                                  0,
                                  0,
                                  1,
                                  1,
                                  {r.colour, r.colour, r.colour, r.colour},
                                  &kTexture,
                                  BlendedByAlpha(r.colour)});
  }
  const auto quadCount = static_cast<u32>(quads.size());
  std::vector<BatchVertex> vertices(static_cast<std::size_t>(quadCount) * 6);
  std::vector<BatchCommand> commands(quadCount);
  for (auto _ : state) {
    u32 vertexCount = 0;
    u32 commandCount = 0;
    const BatchStore store{vertices.data(), quadCount * 6, &vertexCount,
                           commands.data(), quadCount,     &commandCount};
    for (const QuadPrimitive& quad : quads) RecordQuad(store, quad);
    benchmark::DoNotOptimize(vertices.data());
    benchmark::DoNotOptimize(commands.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OurBatch)->Arg(166)->Arg(10000);

void BM_DrawList(benchmark::State& state) {
  const std::vector<Rect> rects = Rects(state.range(0));
  struct ImQuad {
    ImVec2 a, c;
    ImU32 colour;
  };
  std::vector<ImQuad> quads;
  for (const Rect& r : rects) quads.push_back(ImQuad{{r.x1, r.y1}, {r.x2, r.y2}, r.colour});
  ImDrawListSharedData shared;
  shared.ClipRectFullscreen = ImVec4(-8192.0f, -8192.0f, 8192.0f, 8192.0f);
  ImDrawList list(&shared);
  const auto quadCount = static_cast<int>(quads.size());
  list.VtxBuffer.reserve(quadCount * 4);
  list.IdxBuffer.reserve(quadCount * 6);
  list.CmdBuffer.reserve(4);
  int texture = 0;
  const ImVec2 uvA(0, 0);
  const ImVec2 uvC(1, 1);
  for (auto _ : state) {
    list._ResetForNewFrame();
    list.PushTextureID(&texture);
    for (const ImQuad& quad : quads) {
      list.PrimReserve(6, 4);
      list.PrimRectUV(quad.a, quad.c, uvA, uvC, quad.colour);
    }
    benchmark::DoNotOptimize(list.VtxBuffer.Data);
    benchmark::DoNotOptimize(list.IdxBuffer.Data);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawList)->Arg(166)->Arg(10000);

void BM_MemcpyOfOurVertexBytes(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * 6 * sizeof(BatchVertex);
  std::vector<unsigned char> from(bytes, 0x5A);
  std::vector<unsigned char> to(bytes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(from.data());
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MemcpyOfOurVertexBytes)->Arg(166)->Arg(10000);

}  // namespace
}  // namespace engine

int main(int argc, char** argv) {
  engine::TimeKeepingReporter reporter;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  for (const char* quads : {"166", "10000"}) {
    const double ours = reporter.MedianCpuTime(std::string("BM_OurBatch/") + quads);
    const double drawList = reporter.MedianCpuTime(std::string("BM_DrawList/") + quads);
    const double copy = reporter.MedianCpuTime(std::string("BM_MemcpyOfOurVertexBytes/") + quads);
    if (ours <= 0 || drawList <= 0 || copy <= 0) continue;
    std::printf(
        "%s quads: ours / ImDrawList quads per second %.2f (goal >= 1.0); ours / memcpy of our bytes %.2f\n",
        quads, drawList / ours, copy / ours);
  }
  benchmark::Shutdown();
  return 0;
}
