// Summ against memcpy over the same 16 MiB: Summ runs over every stored byte
// that pakmill and the File layer touch, so it should keep up with a plain
// copy of those bytes. Prints the throughput ratio after the runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "packformat/checksums.h"

namespace {

constexpr size_t kBufferSize = size_t{16} << 20;

std::vector<uint8_t> MakeBuffer() {
  std::vector<uint8_t> bytes(kBufferSize);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
  return bytes;
}

void BM_Summ(benchmark::State& state) {
  const std::vector<uint8_t> source = MakeBuffer();
  for (auto _ : state) benchmark::DoNotOptimize(packformat::Summ(source.data(), source.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}

void BM_Memcpy(benchmark::State& state) {
  const std::vector<uint8_t> source = MakeBuffer();
  std::vector<uint8_t> target(source.size(), 1);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}

BENCHMARK(BM_Summ)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's bytes per second so the ratio can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto bytes = run.counters.find("bytes_per_second");
      if (bytes != run.counters.end()) throughput[run.benchmark_name()] = bytes->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> throughput;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double summ = reporter.throughput["BM_Summ"];
  const double copy = reporter.throughput["BM_Memcpy"];
  if (summ > 0 && copy > 0) {
    std::printf("Summ / memcpy throughput: %.2f (goal >= 0.80)\n", summ / copy);
  }
  benchmark::Shutdown();
  return 0;
}
