// Windows: the console control handler runs on a thread of its own; it
// deletes the registered files (opened with FILE_SHARE_DELETE, so the
// deletion takes effect when the process's handles close) and lets the
// default handler end the process.
#include <windows.h>

#include <atomic>
#include <cwchar>

#include "tools/pakforge/interrupt_cleanup.h"

namespace pakforge {
namespace {

constexpr size_t kSlots = 2;
constexpr size_t kPathCapacity = 32768;
wchar_t paths[kSlots][kPathCapacity];
std::atomic<bool> armed[kSlots];

BOOL WINAPI OnControl(DWORD) {
  for (size_t slot = 0; slot < kSlots; ++slot) {
    if (armed[slot].load()) DeleteFileW(paths[slot]);
  }
  return FALSE;
}

}  // namespace

void InstallInterruptCleanup() {
  static const bool installed = SetConsoleCtrlHandler(OnControl, TRUE) != 0;
  (void)installed;
}

void RemoveOnInterrupt(InterruptSlot slot, const std::filesystem::path& path) {
  const auto index = static_cast<size_t>(slot);
  const std::wstring& text = path.native();
  if (text.size() >= kPathCapacity) return;
  armed[index].store(false);
  std::wmemcpy(paths[index], text.c_str(), text.size() + 1);
  armed[index].store(true);
}

void ForgetOnInterrupt(InterruptSlot slot) { armed[static_cast<size_t>(slot)].store(false); }

}  // namespace pakforge
