// The platform calls on Windows: _fullpath, _mkdir, _getcwd and _chdir,
// the pack's read-only mapping (through its ANSI path), and _getch.
#include <conio.h>
#include <direct.h>
#include <stdlib.h>
#include <windows.h>

#include <cstdint>

#include "pakmill/system_platform.h"

namespace pakmill {
namespace {

class Win32Platform final : public Platform {
 public:
  PathStyle Style() const override { return kWindowsPathStyle; }

  bool MakeAbsolute(const char* path, char* out, size_t capacity) override {
    return _fullpath(out, path, capacity) != nullptr;
  }

  bool CreateOneDirectory(const char* path) override { return _mkdir(path) == 0; }

  bool GetWorkingDirectory(char* out, size_t capacity) override {
    return _getcwd(out, static_cast<int>(capacity)) != nullptr;
  }

  bool SetWorkingDirectory(const char* path) override { return _chdir(path) == 0; }

  MapStatus MapReadOnly(const char* path, MappedFile& mapped) override {
    // The file stays open while mapped, so that the pack stays shared for
    // reading only while expand works on it.
    return mapped.Map(path, packformat::MapSharing::kReaders);
  }

  void WaitForKey() override {
    // _getch reads the console, not standard input; only wait when standard
    // input is that console, so that a redirected or detached run never hangs.
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (input == nullptr || input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode)) return;
    _getch();
  }
};

}  // namespace

Platform& SystemPlatform() {
  static Win32Platform platform;
  return platform;
}

}  // namespace pakmill
