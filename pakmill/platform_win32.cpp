// The platform calls on Windows: _fullpath, _mkdir, _getcwd and _chdir,
// CreateFileA with a read-only file mapping for the pack, and _getch.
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

  MappedFile MapReadOnly(const char* path) override {
    MappedFile mapped;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return mapped;
    mapped.status = MapStatus::kCannotMap;
    LARGE_INTEGER size{};
    // An empty file cannot be mapped: CreateFileMappingA refuses it.
    HANDLE mapping = GetFileSizeEx(file, &size)
                         ? CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr)
                         : nullptr;
    const void* view = mapping != nullptr ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
    if (view == nullptr) {
      if (mapping != nullptr) CloseHandle(mapping);
      CloseHandle(file);
      return mapped;
    }
    // File, mapping and view stay open until the process ends, so that the
    // pack stays shared for reading only while expand works on it.
    return {MapStatus::kMapped, static_cast<const uint8_t*>(view), static_cast<uint64_t>(size.QuadPart)};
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
