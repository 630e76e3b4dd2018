#include "launcher/game_process_win32.h"

#include <windows.h>

#include <vector>

namespace launcher {
namespace {
// The longest path the wide calls give back, its terminating zero included.
constexpr DWORD kLongestPath = 32768;

const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }
}  // namespace

std::u16string Win32GameProcess::ModulePath() {
  std::vector<wchar_t> path(kLongestPath, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), kLongestPath);
  // A path that filled the buffer was cut short: no use for finding the directory.
  if (length == 0 || length >= kLongestPath) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(path.data()), length);
}

std::uint32_t Win32GameProcess::StartProcess(const char16_t* applicationName, char16_t* commandLine) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(Wide(applicationName), reinterpret_cast<wchar_t*>(commandLine), nullptr, nullptr, FALSE,
                      0, nullptr, nullptr, &startup, &process)) {
    const DWORD error = GetLastError();
    return error != 0 ? error : ERROR_GEN_FAILURE;
  }
  // The game runs on its own; the launcher keeps no hold on it.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}

std::u16string SystemErrorText(std::uint32_t error, const std::vector<std::uint16_t>& languages) {
  for (const DWORD tried : languages) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, tried, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length > 0 && text != nullptr) {
      std::u16string result(reinterpret_cast<const char16_t*>(text), length);
      LocalFree(text);
      return result;
    }
    if (text != nullptr) LocalFree(text);
  }
  return {};
}

}  // namespace launcher
