// The window queries and the clock of a Windows system.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// windows.h first: mmsystem.h relies on its types.
#include <mmsystem.h>

#include "renderer/d3d8/window_clock.h"

namespace engine {
namespace {

class WindowsWindowClock final : public WindowClock {
 public:
  i32 GetClientRect(WindowHandle window, Viewport* rect) override {
    RECT client{};
    const BOOL ok = ::GetClientRect(static_cast<HWND>(window), &client);
    *rect = ok ? Viewport{client.left, client.top, client.right, client.bottom} : Viewport{0, 0, 0, 0};
    return ok ? 1 : 0;
  }

  i32 ClientToScreen(WindowHandle window, i32* x, i32* y) override {
    POINT point{*x, *y};
    if (!::ClientToScreen(static_cast<HWND>(window), &point)) return 0;
    *x = point.x;
    *y = point.y;
    return 1;
  }

  u32 TimeGetTime() override { return ::timeGetTime(); }
};

}  // namespace

WindowClock& SystemWindowClock() {
  static WindowsWindowClock clock;
  return clock;
}

}  // namespace engine
