/*
 * Ties a named mutex to the lifetime of a RunningGame object, and finds an earlier game's window
 * by its class.
 */
#include "samples/game/running_game_win32.h"

namespace samplegame {

RunningGame::RunningGame() {
  mutex_ = CreateMutexW(nullptr, FALSE, L"Local\\Duskrun2SampleGame.Running");
  // CreateMutexW also succeeds for an existing name, so the error code must be read before another
  // call changes it.
  another_ = mutex_ != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
}

RunningGame::~RunningGame() {
  if (mutex_ != nullptr) CloseHandle(mutex_);
}

bool BringRunningGameToFront() {
  HWND window = FindWindowA(kGameWindowClass, nullptr);
  if (window == nullptr) return false;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
  return true;
}

}  // namespace samplegame
