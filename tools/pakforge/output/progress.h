// A progress line on stderr for long runs: shown only for work over 64 MiB and
// only when stderr is a terminal, so logs and pipes never see it.
#pragma once

#include <cstdint>
#include <string>

namespace pakforge {

inline constexpr uint64_t kProgressThreshold = uint64_t{64} << 20;

bool StderrIsTerminal();

class Progress {
 public:
  // label such as "writing out.pak"; total in bytes.
  Progress(std::string label, uint64_t total);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void Advance(uint64_t bytes);

 private:
  std::string label_;
  uint64_t total_;
  uint64_t done_ = 0;
  int shownPercent_ = -1;
  bool shown_;
};

}  // namespace pakforge
