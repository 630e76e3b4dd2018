// POSIX: the handler only unlinks (async-signal-safe) the paths kept in fixed
// buffers, then raises the signal again with its default action.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "tools/pakforge/interrupt_cleanup.h"

namespace pakforge {
namespace {

// InterruptSlot values index both arrays without a check, so they must stay below this count.
constexpr size_t kSlots = 2;
constexpr size_t kPathCapacity = 4096;
char paths[kSlots][kPathCapacity];
std::atomic<bool> armed[kSlots];

// The signal is blocked while its handler runs, so the raised one arrives on return, with the
// default action already set.
void OnSignal(int signalNumber) {
  for (size_t slot = 0; slot < kSlots; ++slot) {
    if (armed[slot].load()) ::unlink(paths[slot]);
  }
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);
}

}  // namespace

void InstallInterruptCleanup() {
  // The static's initializer runs once, however often the function is called.
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signalNumber, &action, nullptr);
    return true;
  }();
  (void)installed;
}

void RemoveOnInterrupt(InterruptSlot slot, const std::filesystem::path& path) {
  const auto index = static_cast<size_t>(slot);
  const std::string& text = path.native();
  // The buffer also holds the closing zero, so 4095 bytes is the longest path that fits.
  if (text.size() >= kPathCapacity) return;
  // Disarmed during the copy, so that a handler starting then skips the slot and does not unlink a
  // half-written path.
  armed[index].store(false);
  std::memcpy(paths[index], text.c_str(), text.size() + 1);
  armed[index].store(true);
}

void ForgetOnInterrupt(InterruptSlot slot) { armed[static_cast<size_t>(slot)].store(false); }

}  // namespace pakforge
