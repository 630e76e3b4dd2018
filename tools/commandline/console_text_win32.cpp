// Windows: a console shows the narrow bytes in its own code page, so text for
// a console goes out wide; redirected output stays UTF-8 bytes.
#include <windows.h>

#include <string>

#include "tools/commandline/console_text.h"

namespace commandline {
namespace {

// The console behind stream, or nullptr when it is a pipe or a file. Only
// the standard output and error can be a console; any other stream is a file.
HANDLE ConsoleOf(std::FILE* stream) {
  HANDLE handle = nullptr;
  if (stream == stdout) handle = GetStdHandle(STD_OUTPUT_HANDLE);
  if (stream == stderr) handle = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle
                                                                                              : nullptr;
}

}  // namespace

bool WriteText(std::FILE* stream, std::string_view utf8) {
  if (utf8.empty()) return true;
  HANDLE console = ConsoleOf(stream);
  const int length = static_cast<int>(utf8.size());
  const int wideLength =
      console == nullptr ? 0 : MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  if (wideLength <= 0) {
    const bool written = std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
    // The C runtime buffers a redirected stderr for fwrite (not for printf):
    // a message goes out at once, in its place among stdout's lines.
    if (stream == stderr) static_cast<void>(std::fflush(stderr));
    return written;
  }
  std::wstring wide(static_cast<size_t>(wideLength), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), wideLength);
  // What stdio still holds goes first, so the order of the lines is kept.
  if (std::fflush(stream) != 0) return false;
  DWORD written = 0;
  return WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0;
}

}  // namespace commandline
