// The player's box as a system message box titled "Duskrun 2", over the game's
// window when it has one.
#pragma once

#include <windows.h>

#include "samples/game/player_box.h"

namespace samplegame {

class Win32PlayerBox : public PlayerBox {
 public:
  // owner may be null (no window yet); SetOwner once the game's window is open.
  void SetOwner(HWND owner) { owner_ = owner; }
  void Tell(const std::string& text) override;
  bool Ask(const std::string& text) override;

 private:
  HWND owner_ = nullptr;
};

// The system's default language, as the launcher's captions use it.
std::uint16_t SystemLanguage();

}  // namespace samplegame
