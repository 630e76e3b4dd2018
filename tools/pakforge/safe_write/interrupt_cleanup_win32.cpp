// Windows: the console control handler runs on a thread of its own; it
// deletes the registered files (opened with FILE_SHARE_DELETE, so the
// deletion takes effect when the process's handles close) and lets the
// default handler end the process.
#include <windows.h>

#include "tools/pakforge/safe_write/interrupt_cleanup.h"

namespace pakforge {
namespace {

BOOL WINAPI OnControl(DWORD) {
  RemoveArmedFiles();
  return FALSE;
}

}  // namespace

void RemoveFileNow(const wchar_t* path) { DeleteFileW(path); }

void InstallInterruptCleanup() {
  static const bool installed = SetConsoleCtrlHandler(OnControl, TRUE) != 0;
  (void)installed;
}

}  // namespace pakforge
