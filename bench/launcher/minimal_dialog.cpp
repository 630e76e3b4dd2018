// The peer of the launcher's start-up benchmark: the least a Win32 dialog
// program does. One modal dialog from a template in memory, same size and font
// as the launcher's, with one button; Escape or the button closes it.
#include <windows.h>

namespace {

INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(window, 0);
    return TRUE;
  }
  return FALSE;
}

// Appends a UTF-16 string with its terminator.
WORD* PutText(WORD* at, const wchar_t* text) {
  do {
    *at++ = static_cast<WORD>(*text);
  } while (*text++ != 0);
  return at;
}

WORD* AlignToDword(WORD* at) {
  const auto address = reinterpret_cast<ULONG_PTR>(at);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): dialog templates are built on DWORD boundaries by address.
  return reinterpret_cast<WORD*>((address + 3) & ~static_cast<ULONG_PTR>(3));
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  alignas(4) WORD words[256] = {};
  auto* dialog = reinterpret_cast<DLGTEMPLATE*>(words);
  dialog->style = DS_SETFONT | DS_FIXEDSYS | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_VISIBLE | WS_CAPTION;
  dialog->cdit = 1;
  dialog->cx = 268;
  dialog->cy = 193;
  WORD* at = words + sizeof(DLGTEMPLATE) / sizeof(WORD);
  *at++ = 0;  // no menu
  *at++ = 0;  // standard class
  at = PutText(at, L"Minimal dialog");
  *at++ = 8;
  at = PutText(at, L"MS Shell Dlg");
  at = AlignToDword(at);
  auto* button = reinterpret_cast<DLGITEMTEMPLATE*>(at);
  button->style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  button->x = 211;
  button->y = 172;
  button->cx = 50;
  button->cy = 14;
  button->id = IDOK;
  at = reinterpret_cast<WORD*>(button + 1);
  *at++ = 0xFFFF;
  *at++ = 0x0080;  // button class
  at = PutText(at, L"OK");
  *at++ = 0;  // no creation data
  return static_cast<int>(DialogBoxIndirectParamW(instance, dialog, nullptr, DialogProc, 0));
}
