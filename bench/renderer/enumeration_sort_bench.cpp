// Device enumeration of a large machine (4 adapters x 300 modes x 2 device
// types, about 2,400 descriptions), sorted with SortDescriptions (the exchange
// sort over an index of the list) against the same exchange sort done over list
// positions, which re-walks the list at every comparison. Both must leave the
// same order; the program ends with the ratio of their times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "renderer/d3d8/device_description.h"
#include "renderer/d3d8/device_enumeration.h"
#include "renderer/native/direct3d8_profile.h"
#include "time_keeping_reporter.h"

namespace engine {
namespace {

constexpr int kAdapters = 4;
constexpr int kResolutionsPerAdapter = 150;  // each in two display formats: 300 modes
constexpr EnumerationLimits kLimits{0, 0, 16, 0, 1};

ProfileDevice Device(u32 deviceType) {
  ProfileDevice device;
  device.deviceType = deviceType;
  device.caps = {d3d::kCaps2CanRenderWindowed, d3d::kDevCapsHardwareTransformAndLight, 0xFFFE0101};
  device.displays = {{d3d::kFormatX8R8G8B8, true, true}, {d3d::kFormatR5G6B5, true, true}};
  device.depthStencilFormats = {d3d::kFormatD16, d3d::kFormatD24S8};
  return device;
}

// Modes in a shuffled order, so that the sort has work to do; the two formats
// of one resolution tie in every sort key.
MachineProfile LargeMachine() {
  std::mt19937 random(2400);
  MachineProfile machine;
  for (int a = 0; a < kAdapters; ++a) {
    ProfileAdapter adapter;
    adapter.name = "Adapter " + std::to_string(a);
    adapter.desktop = {1280, 1024, 60, d3d::kFormatX8R8G8B8};
    for (int r = 0; r < kResolutionsPerAdapter; ++r) {
      const u32 width = 320 + 16 * static_cast<u32>(r % 50);
      const u32 height = 200 + 100 * static_cast<u32>(r / 50);
      adapter.modes.push_back({width, height, 60, d3d::kFormatX8R8G8B8});
      adapter.modes.push_back({width, height, 60, d3d::kFormatR5G6B5});
    }
    std::shuffle(adapter.modes.begin(), adapter.modes.end(), random);
    adapter.devices = {Device(d3d::kDeviceHardware), Device(d3d::kDeviceReference)};
    machine.adapters.push_back(std::move(adapter));
  }
  return machine;
}

ProfileDirect3D8Library& Library() {
  static ProfileDirect3D8Library library(LargeMachine());
  return library;
}

template <typename Sort>
void Enumerate(DescriptionList& descriptions, Sort sort) {
  Direct3D8* direct3d = Library().Direct3DCreate8(d3d::kSdkVersion);
  descriptions.DeleteAll();
  CollectDeviceDescriptions(*direct3d, kLimits, descriptions);
  sort(descriptions);
  direct3d->Release();
}

void SortOverIndex(DescriptionList& descriptions) { SortDescriptions(descriptions); }
void SortOverListPositions(DescriptionList& descriptions) {
  ExchangeSortByListPositions(descriptions, DescriptionComesAfter);
}

void BM_EnumerateSortOverIndex(benchmark::State& state) {
  DescriptionList descriptions;
  for (auto _ : state) Enumerate(descriptions, SortOverIndex);
  state.counters["descriptions"] = descriptions.count;
}
BENCHMARK(BM_EnumerateSortOverIndex)->Unit(benchmark::kMillisecond);

void BM_EnumerateSortOverListPositions(benchmark::State& state) {
  DescriptionList descriptions;
  for (auto _ : state) Enumerate(descriptions, SortOverListPositions);
  state.counters["descriptions"] = descriptions.count;
}
BENCHMARK(BM_EnumerateSortOverListPositions)->Unit(benchmark::kMillisecond)->Iterations(1);

// Both sorts leave the descriptions in the same order, ties included.
bool SameOrder() {
  DescriptionList ours, reference;
  Enumerate(ours, SortOverIndex);
  Enumerate(reference, SortOverListPositions);
  if (ours.count != reference.count) return false;
  ours.Rewind();
  reference.Rewind();
  while (const DeviceDescription* a = ours.Next()) {
    const DeviceDescription* b = reference.Next();
    if (std::string_view(a->text) != b->text || a->displayFormat != b->displayFormat) return false;
  }
  return true;
}

}  // namespace
}  // namespace engine

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const bool same = engine::SameOrder();
  std::printf("identical order: %s\n", same ? "yes" : "NO");
  engine::TimeKeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.cpuTime["BM_EnumerateSortOverIndex"];
  const double reference = reporter.cpuTime["BM_EnumerateSortOverListPositions/iterations:1"];
  if (ours > 0 && reference > 0) {
    std::printf("\nenumeration with the list-position sort / with SortDescriptions: %.0fx\n",
                reference / ours);
  }
  benchmark::Shutdown();
  return same ? 0 : 1;
}
