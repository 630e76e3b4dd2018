/*
 * Opens a window sized by its client area and empties the calling thread's message queue. Both
 * belong on one thread, because PeekMessage sees only messages of the thread that calls it.
 */
#include "renderer/windows/host_window_windows.h"

namespace engine {

HWND OpenHostWindow(const HostWindowSpec& spec) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = spec.procedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = spec.className;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // The result is ignored: if the class name is already registered, this fails and CreateWindowA
  // uses the earlier class, with its procedure.
  RegisterClassA(&windowClass);
  const DWORD style = spec.fullScreen ? WS_POPUP : WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT frame{0, 0, spec.clientWidth, spec.clientHeight};
  // Moves the edges outward, so left and top can turn negative; the window size is therefore right
  // - left by bottom - top.
  AdjustWindowRect(&frame, style, FALSE);
  const int left = spec.fullScreen ? 0 : spec.left;
  const int top = spec.fullScreen ? 0 : spec.top;
  HWND window = CreateWindowA(spec.className, spec.title, style, left, top, frame.right - frame.left,
                              frame.bottom - frame.top, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (window != nullptr) {
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
  }
  return window;
}

void PumpWindowMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace engine
