// The Win32 calls the device code makes besides Direct3D: the window's client
// rectangle and its position on the screen, and the millisecond clock of the
// frame statistics. One seam so that tests answer them from a script.
#pragma once

#include <duskrun/renderer/renderer_types.h>

namespace engine {

class WindowClock {
 public:
  virtual ~WindowClock() = default;
  // GetClientRect: the client area of window (left and top 0). 0 when the
  // window is unknown; *rect is then all zero.
  virtual i32 GetClientRect(WindowHandle window, Viewport* rect) = 0;
  // ClientToScreen: turns the client point (*x, *y) into screen coordinates.
  // 0 when the window is unknown; the point is then unchanged.
  virtual i32 ClientToScreen(WindowHandle window, i32* x, i32* y) = 0;
  // timeGetTime: milliseconds since system start, wrapping at 2^32.
  virtual u32 TimeGetTime() = 0;
};

// The running system's: Win32 and the multimedia timer on Windows; elsewhere
// no windows (every query fails) and a monotonic millisecond clock.
WindowClock& SystemWindowClock();

}  // namespace engine
