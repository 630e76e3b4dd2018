// File layer benchmarks. Each measured operation runs beside a peer that does
// the same work with the bare library call, and the program ends with the
// ratio peer time / our time (1.0: as fast as the peer). The ratios use CPU
// time, which other load on the machine disturbs less than wall time.
#include <benchmark/benchmark.h>
#include <lzo/lzo1x.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "filelayer/cz_file.h"
#include "filelayer/pack_mount.h"
#include "filelayer/pack_registry.h"
#include "filelayer/testing/test_support.h"
#include "packformat/checksums.h"
#include "packformat/pack_format.h"
#include "packformat/pack_index.h"
#include "packformat/pack_tree.h"
#include "testsupport/test_bytes.h"

namespace filelayer {
namespace {

constexpr size_t kStoredSize = 64u << 20;
constexpr size_t kCompressedSize = 16u << 20;
constexpr int32_t kSmallPiece = 64 << 10;
constexpr int kLookupNames = 10000;
constexpr int kFlatFiles = 99999;  // with the root, 100,000 entries

// The packs every benchmark reads, built once on first use.
struct BenchData {
  testsupport::TempDirectory directory;
  std::string storedPackPath = directory.Path("stored.pak");
  std::string compressedPackPath = directory.Path("compressed.pak");
  packformat::PackEntry storedEntry{};
  std::vector<uint8_t> compressedStream;  // the stored bytes of the compressed entry
  std::vector<uint8_t> flatPack, treePack;
  std::vector<std::string> flatNames, treeNames;

  BenchData() {
    std::vector<uint8_t> stored =
        test::BuildTestPack({{"big.bin", false, testsupport::Noise(kStoredSize, 1)}}, false);
    storedEntry = packformat::EntryAt(stored, 1);
    testsupport::WriteBytes(storedPackPath, stored);

    std::vector<uint8_t> compressed =
        test::BuildTestPack({{"big.txt", false, testsupport::TextLikeBytes(kCompressedSize, 2)}}, true);
    const packformat::PackEntry entry = packformat::EntryAt(compressed, 1);
    compressedStream.assign(compressed.begin() + entry.dataOffset,
                            compressed.begin() + entry.dataOffset + entry.storedSize);
    testsupport::WriteBytes(compressedPackPath, compressed);

    // 100,000 entries all in the root, or 10,000 entries as 99 folders of
    // 100 files. The flat pack is looked up by 10,000 of its names spread
    // over the whole root in random order.
    std::vector<packformat::PackItem> flat, tree;
    for (int i = 0; i < kFlatFiles; ++i) {
      flat.push_back({"file" + std::to_string(i) + ".dat", false, {static_cast<uint8_t>(i)}});
    }
    std::mt19937 random(5);
    for (int i = 0; i < kLookupNames; ++i) {
      flatNames.push_back("/packs/File" + std::to_string(random() % kFlatFiles) + ".DAT");
    }
    for (int folder = 0; folder < 99; ++folder) {
      for (int i = 0; i < 100; ++i) {
        const std::string path = "dir" + std::to_string(folder) + "/file" + std::to_string(i) + ".dat";
        tree.push_back({path, false, {static_cast<uint8_t>(i)}});
        treeNames.push_back("\\Packs\\" + path);
      }
    }
    flatPack = test::BuildTestPack(flat, false);
    treePack = test::BuildTestPack(tree, false);
  }
};

BenchData& Data() {
  static BenchData data;
  return data;
}

// state.range(0): bytes per read; the whole entry, or 64 KiB pieces.
void BM_SubFileRead(benchmark::State& state) {
  BenchData& data = Data();
  PackRegistry registry;
  fileLayerSettings.packRegistry = &registry;
  MountPackFile(registry, data.storedPackPath.c_str(), "/");
  const int32_t piece = static_cast<int32_t>(state.range(0));
  std::vector<uint8_t> out(piece);
  for (auto _ : state) {
    CZFile file;
    file.Open("/big.bin", kModeRead);
    for (size_t done = 0; done < kStoredSize; done += piece) {
      if (!file.Read(out.data(), piece)) state.SkipWithError("sub-file read failed");
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * kStoredSize);
  fileLayerSettings = {};
}

// state.range(0): bytes per read. state.range(1): 0 seeks to the range on a
// fresh stream; 1 first reads header and directory through the stream, as a
// mounted pack's stream has, and leaves the stream buffer as that leaves it.
void BM_FreadSameRange(benchmark::State& state) {
  BenchData& data = Data();
  const size_t piece = static_cast<size_t>(state.range(0));
  const bool afterDirectory = state.range(1) != 0;
  std::vector<uint8_t> out(piece);
  std::vector<uint8_t> directory(data.storedEntry.dataOffset);
  for (auto _ : state) {
    std::FILE* file = std::fopen(data.storedPackPath.c_str(), "rb");
    if (afterDirectory) {
      std::fread(directory.data(), 1, packformat::kHeaderSize, file);
      std::fread(directory.data(), 1, directory.size() - packformat::kHeaderSize, file);
    } else {
      std::fseek(file, static_cast<long>(data.storedEntry.dataOffset), SEEK_SET);
    }
    for (size_t done = 0; done < kStoredSize; done += piece) {
      if (std::fread(out.data(), 1, piece, file) != piece) {
        state.SkipWithError("fread failed");
      }
    }
    benchmark::DoNotOptimize(out.data());
    std::fclose(file);
  }
  state.SetBytesProcessed(state.iterations() * kStoredSize);
}

// state.range(0): 1 opens into a caller's buffer, 0 lets CZFile allocate.
void BM_OpenCompressedFromDisk(benchmark::State& state) {
  BenchData& data = Data();
  PackRegistry registry;
  fileLayerSettings.packRegistry = &registry;
  MountPackFile(registry, data.compressedPackPath.c_str(), "/");
  const bool withBuffer = state.range(0) != 0;
  std::vector<uint8_t> buffer(packformat::InPlaceCapacity(kCompressedSize));
  for (auto _ : state) {
    uint32_t capacity = static_cast<uint32_t>(buffer.size());
    CZFile file;
    if (!file.Open("/big.txt", kModeRead, 0, 0, withBuffer ? buffer.data() : nullptr,
                   withBuffer ? &capacity : nullptr)) {
      state.SkipWithError("open failed");
    }
    benchmark::DoNotOptimize(file.memory);
  }
  state.SetBytesProcessed(state.iterations() * kCompressedSize);
  fileLayerSettings = {};
}

void BM_BareLzoDecompress(benchmark::State& state) {
  BenchData& data = Data();
  std::vector<uint8_t> out(kCompressedSize);
  if (lzo_init() != LZO_E_OK) state.SkipWithError("lzo_init failed");
  for (auto _ : state) {
    lzo_uint written = out.size();
    if (lzo1x_decompress_safe(data.compressedStream.data(), data.compressedStream.size(), out.data(),
                              &written, nullptr) != LZO_E_OK) {
      state.SkipWithError("decompress failed");
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * kCompressedSize);
}

// state.range(0): 0 the flat pack, 1 the pack of folders. Every name goes
// through Exists: normalization, the covering packs and the tree walk, which
// uses the index built at mount.
void BM_Lookup10000Names(benchmark::State& state) {
  BenchData& data = Data();
  const bool tree = state.range(0) != 0;
  PackRegistry registry;
  MountPackImage(registry, tree ? data.treePack : data.flatPack, "/packs");
  const std::vector<std::string>& names = tree ? data.treeNames : data.flatNames;
  for (auto _ : state) {
    int found = 0;
    for (int i = 0; i < kLookupNames; ++i) found += registry.Exists(names[i % names.size()]);
    if (found != kLookupNames) state.SkipWithError("a name was not found");
  }
  state.SetItemsProcessed(state.iterations() * kLookupNames);
}

// The walk alone over the flat pack's directory, by the names' paths inside
// the pack: state.range(0) 0 scans every directory, 1 uses the index.
void BM_FindEntryFlat(benchmark::State& state) {
  BenchData& data = Data();
  const std::vector<packformat::PackEntry> entries = packformat::DecodeEntries(
      std::span(data.flatPack)
          .subspan(packformat::kHeaderSize, size_t{packformat::kEntrySize} * (kFlatFiles + 1)));
  packformat::PackIndex index;
  index.Build(entries);
  const packformat::PackIndex* used = state.range(0) != 0 ? &index : nullptr;
  std::vector<std::string> paths;
  for (const std::string& name : data.flatNames) paths.push_back(packformat::LowerAscii(name.substr(7)));
  for (auto _ : state) {
    int found = 0;
    for (const std::string& path : paths)
      found += packformat::FindEntry(entries, path, used) != packformat::kNoEntry;
    if (found != kLookupNames) state.SkipWithError("a name was not found");
  }
  state.SetItemsProcessed(state.iterations() * kLookupNames);
  state.counters["index_bytes_per_entry"] = static_cast<double>(index.MemoryBytes()) / entries.size();
}

// Mounting the flat pack from memory: reading and checking its directory and
// building the index.
void BM_MountFlatPack(benchmark::State& state) {
  BenchData& data = Data();
  for (auto _ : state) {
    PackRegistry registry;
    if (!MountPackImage(registry, data.flatPack, "/packs")) state.SkipWithError("mount failed");
  }
}

BENCHMARK(BM_SubFileRead)->Arg(kStoredSize)->Arg(kSmallPiece)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreadSameRange)
    ->Args({kStoredSize, 0})
    ->Args({kSmallPiece, 0})
    ->Args({kSmallPiece, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCompressedFromDisk)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLzoDecompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lookup10000Names)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindEntryFlat)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MountFlatPack)->Unit(benchmark::kMillisecond);

// Keeps every run's time per iteration (the median over repetitions) so that
// main can print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
        seconds_[run.run_name.str()] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatio(const char* label, const std::string& ours, const std::string& peer) const {
    const auto o = seconds_.find(ours), p = seconds_.find(peer);
    if (o == seconds_.end() || p == seconds_.end() || o->second <= 0) return;
    std::printf("ratio %-62s %.2f\n", label, p->second / o->second);
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace
}  // namespace filelayer

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  filelayer::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.PrintRatio("sub-file read / fread (64 MiB, one read)", "BM_SubFileRead/67108864",
                      "BM_FreadSameRange/67108864/0");
  reporter.PrintRatio("sub-file read / fread (64 KiB reads, fresh stream)", "BM_SubFileRead/65536",
                      "BM_FreadSameRange/65536/0");
  reporter.PrintRatio("sub-file read / fread (64 KiB reads, after directory)", "BM_SubFileRead/65536",
                      "BM_FreadSameRange/65536/1");
  reporter.PrintRatio("compressed open, caller buffer / bare LZO1X", "BM_OpenCompressedFromDisk/1",
                      "BM_BareLzoDecompress");
  reporter.PrintRatio("compressed open, owned image / bare LZO1X", "BM_OpenCompressedFromDisk/0",
                      "BM_BareLzoDecompress");
  // Time ratios the other way round: goal <= 2 for the first.
  reporter.PrintRatio("lookup per name, flat root of 100,000 / 99 folders of 100", "BM_Lookup10000Names/1",
                      "BM_Lookup10000Names/0");
  reporter.PrintRatio("walk of the flat root, plain scan / index", "BM_FindEntryFlat/1",
                      "BM_FindEntryFlat/0");
  benchmark::Shutdown();
  return 0;
}
