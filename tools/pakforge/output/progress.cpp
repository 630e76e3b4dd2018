/*
 * Turns byte counts into a percentage that rewrites one stderr line. The constructor decides once
 * whether to show it, Advance prints when the whole percent changes, and the destructor ends the
 * line.
 */
#include "tools/pakforge/output/progress.h"

#include <cstdio>

#include "tools/pakforge/output/messages.h"
#include "tools/pakforge/output/verbosity.h"

namespace pakforge {

Progress::Progress(std::string label, uint64_t total)
    : label_(std::move(label)),
      total_(total),
      shown_(total > kProgressThreshold && !Quiet() && StderrIsTerminal()) {}

Progress::~Progress() {
  // -1 means that no percentage was printed, so there is no line to end.
  if (shown_ && shownPercent_ >= 0) PrintText(stderr, "\n");
}

void Progress::Advance(uint64_t bytes) {
  done_ += bytes;
  if (!shown_) return;
  // shown_ implies a total above the threshold, so this never divides by zero.
  const int percent = static_cast<int>(done_ * 100 / total_);
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  PrintText(stderr, "\rpakforge: %s: %3d %%", label_.c_str(), percent);
  (void)std::fflush(stderr);
}

}  // namespace pakforge
