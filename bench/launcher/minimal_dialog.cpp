// The peer of the launcher's start-up benchmark: the least a Win32 dialog
// program does. One modal dialog from a template in memory, same size and font
// as the launcher's, with one button; Escape or the button closes it.
#include <windows.h>

#include "bench/launcher/dialog_template.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  bench::DialogTemplate dialog(L"Minimal dialog");
  dialog.Add(bench::kButtonClass, L"OK", IDOK, WS_TABSTOP | BS_PUSHBUTTON, 211, 172, 50, 14);
  return static_cast<int>(
      DialogBoxIndirectParamW(instance, dialog.Template(), nullptr, bench::CloseOnOkOrEscape, 0));
}
