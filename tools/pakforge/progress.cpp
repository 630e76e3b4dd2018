/*
 * Counts the bytes done and rewrites one percentage line on stderr, but only when the total is
 * large enough and stderr is a terminal.
 */
#include "tools/pakforge/progress.h"

#include <cstdio>

namespace pakforge {

Progress::Progress(std::string label, uint64_t total)
    : label_(std::move(label)), total_(total), shown_(total > kProgressThreshold && StderrIsTerminal()) {}

Progress::~Progress() {
  if (shown_ && shownPercent_ >= 0) std::fputs("\n", stderr);
}

void Progress::Advance(uint64_t bytes) {
  done_ += bytes;
  if (!shown_) return;
  // shown_ implies a total above the threshold, so this never divides by zero; 50 of 200 bytes
  // gives 25.
  const int percent = static_cast<int>(done_ * 100 / total_);
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  std::fprintf(stderr, "\rpakforge: %s: %3d %%", label_.c_str(), percent);
  std::fflush(stderr);
}

}  // namespace pakforge
