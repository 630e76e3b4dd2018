/*
 * Keeps one level for the whole process, which Summary and Detail read at each call. SetVerbosity
 * therefore has to run before the output it is meant to govern; until then the level is normal,
 * where summaries print and details do not.
 */
#include "tools/pakforge/output/verbosity.h"

#include <cstdarg>
#include <cstdio>

#include "tools/commandline/console_text.h"

namespace pakforge {
namespace {

Verbosity current = Verbosity::kNormal;

}  // namespace

void SetVerbosity(Verbosity verbosity) { current = verbosity; }
bool Quiet() { return current == Verbosity::kQuiet; }
bool Verbose() { return current == Verbosity::kVerbose; }

void Summary(const char* format, ...) {
  if (Quiet()) return;
  va_list arguments;
  va_start(arguments, format);
  commandline::VPrintText(stdout, format, arguments);
  va_end(arguments);
}

void Detail(const char* format, ...) {
  if (!Verbose()) return;
  va_list arguments;
  va_start(arguments, format);
  commandline::VPrintText(stdout, format, arguments);
  va_end(arguments);
}

}  // namespace pakforge
