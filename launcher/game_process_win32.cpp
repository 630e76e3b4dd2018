#include "launcher/game_process_win32.h"

#include <windows.h>

namespace launcher {
namespace {
constexpr DWORD kModulePathCapacity = 1024;
}

std::string Win32GameProcess::ModulePath() {
  char path[kModulePathCapacity] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, kModulePathCapacity);
  // A path that filled the buffer was cut short: no use for finding the directory.
  if (length == 0 || length >= kModulePathCapacity) return {};
  return std::string(path, length);
}

bool Win32GameProcess::IsLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

bool Win32GameProcess::StartProcess(const char* applicationName, char* commandLine) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(applicationName, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return false;
  }
  // The game runs on its own; the launcher keeps no hold on it.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace launcher
