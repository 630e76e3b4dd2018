// One game at a time: the first game holds a named mutex for its whole run; a
// second start finds it, brings its window to the front and ends before it
// opens (and so truncates) the log.
#pragma once

#include <windows.h>

namespace samplegame {

// The window class of the game's window, by which a second start finds it.
inline constexpr const char* kGameWindowClass = "Duskrun2SampleGame";

class RunningGame {
 public:
  // Takes the game's mutex for this user's session.
  RunningGame();
  ~RunningGame();
  RunningGame(const RunningGame&) = delete;
  RunningGame& operator=(const RunningGame&) = delete;

  // True when another game of this session held the mutex first.
  bool AnotherIsRunning() const { return another_; }

 private:
  HANDLE mutex_ = nullptr;
  bool another_ = false;
};

// Brings the running game's window to the front (restored when minimised).
// False when no such window is there yet (the other game is still starting).
bool BringRunningGameToFront();

}  // namespace samplegame
