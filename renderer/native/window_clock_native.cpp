// A system without Win32 windows: every window query fails; the clock counts
// milliseconds of a monotonic clock.
#include <chrono>

#include "renderer/d3d8/window_clock.h"

namespace engine {
namespace {

class NativeWindowClock final : public WindowClock {
 public:
  i32 GetClientRect(WindowHandle, Viewport* rect) override {
    *rect = Viewport{0, 0, 0, 0};
    return 0;
  }

  i32 ClientToScreen(WindowHandle, i32*, i32*) override { return 0; }

  u32 TimeGetTime() override {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<u32>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
  }
};

}  // namespace

WindowClock& SystemWindowClock() {
  static NativeWindowClock clock;
  return clock;
}

}  // namespace engine
