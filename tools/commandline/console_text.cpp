/*
 * Formats printf-style arguments into one string of the measured length and hands it to WriteText
 * in a single call.
 */
#include "tools/commandline/console_text.h"

#include <cstdarg>
#include <string>

namespace commandline {

bool VPrintText(std::FILE* stream, const char* format, std::va_list arguments) {
  std::va_list measuring;
  // vsnprintf uses up the list it is given, so the measuring pass takes a copy and leaves the
  // original for the formatting pass.
  va_copy(measuring, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  if (length < 0) return false;
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, arguments);
  // Drops the terminator vsnprintf wrote, which would otherwise be printed.
  text.pop_back();
  return WriteText(stream, text);
}

bool PrintText(std::FILE* stream, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  const bool printed = VPrintText(stream, format, arguments);
  va_end(arguments);
  return printed;
}

}  // namespace commandline
