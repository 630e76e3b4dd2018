// How much pakforge says: -q keeps it to errors (no progress, no summaries),
// -v adds a line for each entry a command handles. Errors always print.
#pragma once

namespace pakforge {

enum class Verbosity { kQuiet, kNormal, kVerbose };

void SetVerbosity(Verbosity verbosity);
bool Quiet();
bool Verbose();

// A summary line on stdout, unless -q (printf format).
#if defined(__MINGW32__)
__attribute__((format(gnu_printf, 1, 2)))
#elif defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void Summary(const char* format, ...);

// A line for one entry on stdout, with -v only (printf format).
#if defined(__MINGW32__)
__attribute__((format(gnu_printf, 1, 2)))
#elif defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void Detail(const char* format, ...);

}  // namespace pakforge
