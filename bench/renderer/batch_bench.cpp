// The 2D batch and CZImage against plain peers, each ratio printed at the end:
// - recording 166 quads into a mapped-buffer stand-in against memcpy of the
//   same 27,888 vertex bytes (goal: recording at least half memcpy's speed);
// - one full frame of 166 primitives through the renderer and the recording
//   device (BeginFrame, BeginBatch, primitives, FlushBatch, EndFrame);
// - ConvertTo 32 -> 24 -> 16 of a 1024 x 768 image against one loop written
//   for that conversion alone (goal: ConvertTo at least 0.8 of its speed).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "renderer/d3d8/batch_recording.h"
#include "renderer/image/cz_image.h"
#include "renderer/testing/device_harness.h"
#include "time_keeping_reporter.h"

namespace engine {
namespace {

constexpr u32 kPrimitives = 166;
constexpr int kImageWidth = 1024;
constexpr int kImageHeight = 768;

// Lays squares of side 12 on a grid of 40 columns, 16 apart: i = 41 lands at (16, 16). The corners
// go (x, y), (x, y + 12), (x + 12, y), (x + 12, y + 12). The colour step stays within the low 24
// bits for i up to 254, so the alpha byte remains 0xFF; the last quad, i = 165, gets 0xFFA64BEF.
QuadPrimitive Rectangle(u32 i) {
  const f32 x = static_cast<f32>(i % 40) * 16.0f;
  const f32 y = static_cast<f32>(i / 40) * 16.0f;
  const u32 colour = 0xFF000000u | i * 0x010203u;
  return QuadPrimitive{
      {x, x, x + 12, x + 12}, {y, y + 12, y, y + 12}, 0, 0, 1, 1, {colour, colour, colour, colour}, nullptr,
      BlendedByAlpha(colour)};
}

void BM_BatchRecording(benchmark::State& state) {
  std::vector<BatchVertex> vertices(kBatchVertexCapacity);
  std::vector<BatchCommand> commands(kBatchCommandCapacity);
  std::vector<QuadPrimitive> quads;
  // The quads are built before the timed loop, so only the recording itself is measured.
  for (u32 i = 0; i < kPrimitives; ++i) quads.push_back(Rectangle(i));
  for (auto _ : state) {
    // The store points at these counts. Starting them at zero in each pass records the same quads
    // from the start of the arrays; carried over, they would climb towards the capacities.
    u32 vertexCount = 0;
    u32 commandCount = 0;
    const BatchStore store{vertices.data(), kBatchVertexCapacity,  &vertexCount,
                           commands.data(), kBatchCommandCapacity, &commandCount};
    for (const QuadPrimitive& quad : quads) RecordQuad(store, quad);
    benchmark::DoNotOptimize(vertices.data());
    // Together with the escaped pointer above, this makes the compiler treat the vertex writes as
    // observed, so it cannot drop them.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPrimitives);
}
BENCHMARK(BM_BatchRecording);

void BM_MemcpyOfTheSameVertexBytes(benchmark::State& state) {
  // Six vertices per quad, so 166 quads make 996 vertices.
  const std::size_t bytes = kPrimitives * 6 * sizeof(BatchVertex);
  std::vector<unsigned char> from(bytes, 0x5A);
  std::vector<BatchVertex> to(kBatchVertexCapacity);
  for (auto _ : state) {
    benchmark::DoNotOptimize(from.data());
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  // Items are quads here too, which keeps the reported rate comparable with BM_BatchRecording.
  state.SetItemsProcessed(state.iterations() * kPrimitives);
}
BENCHMARK(BM_MemcpyOfTheSameVertexBytes);

// 166 primitives of five kinds over three materials, text-like runs included.
void BM_FullFrameThroughTheRecordingDevice(benchmark::State& state) {
  DeviceHarness harness;
  harness.Ready();
  D3D8Renderer& renderer = *harness.renderer;
  Direct3DTexture8* textures[2] = {};
  for (auto*& texture : textures) renderer.device->CreateTexture(64, 64, 1, 0, 21, 0, &texture);
  // Each object holds the address of a slot in textures, not the texture pointer itself, so that
  // array must stay in place while frames are drawn.
  TextureObject objects[2] = {{0, 0, 0, reinterpret_cast<Direct3DBaseTexture8**>(&textures[0])},
                              {1, 0, 1, reinterpret_cast<Direct3DBaseTexture8**>(&textures[1])}};
  const Material materials[3] = {{&objects[0], 0}, {&objects[1], 1}, {nullptr, 0}};
  const u32 gradient[4] = {0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu};
  // Reserving ahead keeps growth of the log out of the timed frames as long as one frame logs no
  // more than this many entries.
  harness.log.reserve(4096);
  for (auto _ : state) {
    // Emptied for each frame, so the size read after the loop counts the calls of the last frame
    // alone and not of the whole run.
    harness.log.clear();
    renderer.BeginFrame(1);
    renderer.BeginBatch();
    for (u32 i = 0; i < kPrimitives; ++i) {
      const i32 x = static_cast<i32>(i % 40) * 16;
      const i32 y = static_cast<i32>(i / 40) * 16;
      // The material changes every four primitives and the kind with each one, so the mix repeats
      // only after 60. Primitives 0 to 3 use the first material, 4 to 7 the second and 8 to 11 the
      // one without a texture object; FillRect takes no material.
      const Material* material = &materials[(i / 4) % 3];
      switch (i % 5) {
        case 0:
          renderer.FillRect(x, y, x + 12, y + 12, 0xFF336699u);
          break;
        case 1:
          renderer.DrawImage(x, y, x + 12, y + 12, 0, 0, 1, 1, 0xFFFFFFFFu, material);
          break;
        case 2:
          renderer.DrawImageGradient(x, y, x + 12, y + 12, 0, 0, 1, 1, gradient, material);
          break;
        case 3:
          renderer.DrawImagePixelExact(x, y, x + 12, y + 12, 0, 0, 1, 1, 0xFFFFFFFFu, material);
          break;
        default:
          renderer.DrawImageWhole(x, y, x + 12, y + 12, 0x80FFFFFFu, material);
          break;
      }
    }
    renderer.FlushBatch();
    renderer.EndFrame();
  }
  state.counters["device calls per frame"] = static_cast<double>(harness.log.size());
  state.SetItemsProcessed(state.iterations() * kPrimitives);
}
BENCHMARK(BM_FullFrameThroughTheRecordingDevice);

void FillImage(CZImage& image) {
  image.Create(kImageWidth, kImageHeight, 32, 1);
  // The byte pattern wraps at 256: byte 7 is 259 - 256 = 3. As 37 is odd, any 256 consecutive
  // bytes hold every value once, and the pixels are the same on each call.
  for (std::size_t i = 0; i < static_cast<std::size_t>(kImageWidth) * kImageHeight * 4; ++i) {
    image.pixels[i] = static_cast<unsigned char>(i * 37);
  }
}

void BM_ConvertTo32To24To16(benchmark::State& state) {
  CZImage image;
  for (auto _ : state) {
    // ConvertTo changes the image itself, so each pass needs a new 32-bit image; building it is
    // kept out of the measured time.
    state.PauseTiming();
    FillImage(image);
    state.ResumeTiming();
    image.ConvertTo(16);
    benchmark::DoNotOptimize(image.pixels);
  }
  state.SetItemsProcessed(state.iterations() * kImageWidth * kImageHeight);
}
BENCHMARK(BM_ConvertTo32To24To16);

// The plain peer: one pass from 32-bit to 16-bit pixels into a new buffer.
void BM_PlainLoop32To16(benchmark::State& state) {
  CZImage image;
  const std::size_t count = static_cast<std::size_t>(kImageWidth) * kImageHeight;
  for (auto _ : state) {
    state.PauseTiming();
    FillImage(image);
    state.ResumeTiming();
    // The allocation and the release below fall inside the measured time, so the peer pays for its
    // output buffer too.
    auto* out = new unsigned char[count * 2];
    const unsigned char* in = image.pixels;
    for (std::size_t i = 0; i < count; ++i, in += 4) {
      // Keeps the top 5, 6 and 5 bits of the first three bytes and drops the fourth. The first
      // pixel holds 0, 37, 74, which gives 0, 9, 9 and so v = 9 * 32 + 9 = 297, or 0x0129.
      const unsigned v = (in[0] >> 3) << 11 | (in[1] >> 2) << 5 | (in[2] >> 3);
      // The low byte goes first: 0x0129 is stored as 0x29, 0x01.
      out[i * 2] = static_cast<unsigned char>(v);
      out[i * 2 + 1] = static_cast<unsigned char>(v >> 8);
    }
    benchmark::DoNotOptimize(out);
    delete[] out;
  }
  state.SetItemsProcessed(state.iterations() * kImageWidth * kImageHeight);
}
BENCHMARK(BM_PlainLoop32To16);

}  // namespace
}  // namespace engine

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  engine::TimeKeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& time = reporter.cpuTime;
  // Both times are divisors below, so neither ratio is printed unless both are above zero.
  if (time["BM_BatchRecording"] > 0 && time["BM_ConvertTo32To24To16"] > 0) {
    // Speed is the inverse of time, so the peer's time goes on top: 2 units for memcpy against 4
    // for recording gives 0.50, which just meets the goal.
    std::printf("\nbatch recording speed / memcpy speed: %.2f (goal >= 0.5)\n",
                time["BM_MemcpyOfTheSameVertexBytes"] / time["BM_BatchRecording"]);
    std::printf("ConvertTo 32->24->16 speed / plain 32->16 loop speed: %.2f (goal >= 0.8)\n",
                time["BM_PlainLoop32To16"] / time["BM_ConvertTo32To24To16"]);
  }
  benchmark::Shutdown();
  return 0;
}
