// The window a host program draws into, and its message pump: what a game (and
// the render probe) does around the renderer before Init and between frames.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace engine {

struct HostWindowSpec {
  const char* className;
  const char* title;
  WNDPROC procedure;  // DefWindowProcA when the host handles no message itself
  int clientWidth;
  int clientHeight;
  bool fullScreen;  // a bare popup at (0, 0); otherwise a framed window at (left, top)
  int left;
  int top;
};

// Registers the class and shows a window whose client area is clientWidth x
// clientHeight; null when the window cannot be created.
HWND OpenHostWindow(const HostWindowSpec& spec);

// Dispatches every message waiting for this thread, without blocking.
void PumpWindowMessages();

}  // namespace engine
