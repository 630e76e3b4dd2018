// Stands in for Duskrun2.exe in the launcher's wine test: writes the command
// line it was given and its own path into started.txt next to itself.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main() {
  char path[1024] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0 || length >= sizeof path) return 1;
  char report[1100];
  std::memcpy(report, path, length + 1);
  char* slash = std::strrchr(report, '\\');
  if (slash == nullptr) return 1;
  std::strcpy(slash + 1, "started.tmp");
  std::FILE* file = std::fopen(report, "wb");
  if (file == nullptr) return 1;
  std::fprintf(file, "command line: %s\nmodule: %s\n", GetCommandLineA(), path);
  std::fclose(file);
  // Renamed when whole, so a reader never sees half a report.
  char final[1100];
  std::strcpy(final, report);
  std::strcpy(std::strrchr(final, '\\') + 1, "started.txt");
  return MoveFileA(report, final) ? 0 : 1;
}
