// What the tools print, as UTF-8 text on every system. On Windows a console is
// given the text as UTF-16 (WriteConsoleW), so an accented name shows as it is
// whatever the console's code page; a pipe or a file gets the UTF-8 bytes.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string_view>

namespace commandline {

// Writes utf8 to stream (stdout or stderr). False when the write fails.
bool WriteText(std::FILE* stream, std::string_view utf8);

// Formats like printf (the arguments' text is UTF-8), then WriteText. The C
// library's own printf on mingw (%zu, %llu) is the GNU one.
#if defined(__MINGW32__)
__attribute__((format(gnu_printf, 2, 3)))
#elif defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
bool PrintText(std::FILE* stream, const char* format, ...);

// PrintText with the arguments already taken (for wrappers of their own).
#if defined(__MINGW32__)
__attribute__((format(gnu_printf, 2, 0)))
#elif defined(__GNUC__)
__attribute__((format(printf, 2, 0)))
#endif
bool VPrintText(std::FILE* stream, const char* format, std::va_list arguments);

}  // namespace commandline
