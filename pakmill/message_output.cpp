#include "pakmill/message_output.h"

#include <cstdarg>
#include <cstdio>

namespace pakmill {

void MessageOutput::Printf(const char* format, ...) {
  char line[600];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (length < 0) return;
  if (static_cast<size_t>(length) < sizeof line) {
    Write(std::string_view(line, static_cast<size_t>(length)));
    return;
  }
  // Longer than any message with one path of the tool's own: a path argument
  // quoted as given.
  std::string longLine(static_cast<size_t>(length) + 1, '\0');
  va_start(arguments, format);
  std::vsnprintf(longLine.data(), longLine.size(), format, arguments);
  va_end(arguments);
  longLine.pop_back();
  Write(longLine);
}

// Standard output is where failures would be reported: a failed message write
// has nowhere left to go.
void StandardOutput::Write(std::string_view text) {
  static_cast<void>(std::fwrite(text.data(), 1, text.size(), stdout));
}

void StandardOutput::Flush() { static_cast<void>(std::fflush(stdout)); }

}  // namespace pakmill
