#include "samples/game/player_box_win32.h"

#include <string>

namespace samplegame {

namespace {

std::wstring Wide(const std::string& utf8) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(length > 0 ? length : 0, L'\0');
  if (length > 0)
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), static_cast<int>(utf8.size()), out.data(), length);
  return out;
}

// The box comes to the front even over a full-screen window, which may have
// lost its mode by then.
int Show(HWND owner, const std::string& text, UINT kind) {
  return MessageBoxW(owner, Wide(text).c_str(), L"Duskrun 2", kind | MB_SETFOREGROUND | MB_TOPMOST);
}

}  // namespace

void Win32PlayerBox::Tell(const std::string& text) { Show(owner_, text, MB_OK | MB_ICONWARNING); }

bool Win32PlayerBox::Ask(const std::string& text) {
  return Show(owner_, text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

std::uint16_t SystemLanguage() { return GetSystemDefaultLangID(); }

}  // namespace samplegame
