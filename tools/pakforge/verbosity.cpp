/*
 * Holds one output level for the whole program and prints printf-style messages to stdout as it
 * allows: Summary unless quiet, Detail only when verbose.
 */
#include "tools/pakforge/verbosity.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "tools/pakforge/command_table.h"

namespace pakforge {
namespace {

Verbosity current = Verbosity::kNormal;

void PrintFormatted(const char* format, va_list arguments) {
  va_list measure;
  // Formatting uses up a va_list, so the measuring pass gets a copy and the real pass can still
  // read arguments.
  va_copy(measure, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length < 0) return;
  // The measured length leaves out the terminator: "abc" gives 3 and needs 4 bytes.
  std::vector<char> text(static_cast<size_t>(length) + 1);
  std::vsnprintf(text.data(), text.size(), format, arguments);
  // Passed as data, since the finished text may itself contain percent signs.
  PrintText(stdout, "%s", text.data());
}

}  // namespace

void SetVerbosity(Verbosity verbosity) { current = verbosity; }
bool Quiet() { return current == Verbosity::kQuiet; }
bool Verbose() { return current == Verbosity::kVerbose; }

void Summary(const char* format, ...) {
  if (Quiet()) return;
  va_list arguments;
  va_start(arguments, format);
  PrintFormatted(format, arguments);
  va_end(arguments);
}

void Detail(const char* format, ...) {
  if (!Verbose()) return;
  va_list arguments;
  va_start(arguments, format);
  PrintFormatted(format, arguments);
  va_end(arguments);
}

}  // namespace pakforge
