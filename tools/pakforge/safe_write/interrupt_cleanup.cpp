#include "tools/pakforge/safe_write/interrupt_cleanup.h"

#include <algorithm>
#include <atomic>

namespace pakforge {
namespace {

// Fixed buffers, so that a signal handler reads them without allocating.
constexpr size_t kSlots = 3;             // one per InterruptSlot
constexpr size_t kPathCapacity = 32768;  // the longest path of either system
std::filesystem::path::value_type paths[kSlots][kPathCapacity];
std::atomic<bool> armed[kSlots];

}  // namespace

void RemoveOnInterrupt(InterruptSlot slot, const std::filesystem::path& path) {
  const auto index = static_cast<size_t>(slot);
  const std::filesystem::path::string_type& text = path.native();
  if (text.size() >= kPathCapacity) return;
  armed[index].store(false);
  std::copy(text.c_str(), text.c_str() + text.size() + 1, paths[index]);
  armed[index].store(true);
}

void ForgetOnInterrupt(InterruptSlot slot) { armed[static_cast<size_t>(slot)].store(false); }

void RemoveArmedFiles() {
  for (size_t slot = 0; slot < kSlots; ++slot) {
    if (armed[slot].load()) RemoveFileNow(paths[slot]);
  }
}

}  // namespace pakforge
