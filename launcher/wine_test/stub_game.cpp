// Stands in for Duskrun2.exe in the launcher's wine test: writes the command
// line it was given and its own path into started.txt next to itself.
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
  char path[1024] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0 || length >= sizeof path) return 1;
  const std::string module(path, length);
  const std::string::size_type slash = module.rfind('\\');
  if (slash == std::string::npos) return 1;
  const std::string folder = module.substr(0, slash + 1);
  const std::string report = folder + "started.tmp";
  std::FILE* file = std::fopen(report.c_str(), "wb");
  if (file == nullptr) return 1;
  std::fprintf(file, "command line: %s\nmodule: %s\n", GetCommandLineA(), path);
  if (std::fclose(file) != 0) return 1;
  // Renamed when whole, so a reader never sees half a report.
  return MoveFileA(report.c_str(), (folder + "started.txt").c_str()) ? 0 : 1;
}
