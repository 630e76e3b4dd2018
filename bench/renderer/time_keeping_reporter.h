// A console reporter that also keeps the CPU time per iteration of every run,
// so that a benchmark program can print ratios between its runs at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace engine {

class TimeKeepingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) cpuTime[run.benchmark_name()] = run.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // The median's CPU time when the run had repetitions, else the single run's; 0 when it did not run.
  double MedianCpuTime(const std::string& name) const {
    auto found = cpuTime.find(name + "_median");
    if (found == cpuTime.end()) found = cpuTime.find(name);
    return found == cpuTime.end() ? 0 : found->second;
  }
  std::map<std::string, double> cpuTime;  // by benchmark name
};

}  // namespace engine
