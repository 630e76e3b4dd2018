/*
 * Uses POSIX isatty to tell whether standard error is a terminal.
 */
#include <unistd.h>

#include <cstdio>

#include "tools/pakforge/progress.h"

namespace pakforge {

bool StderrIsTerminal() { return ::isatty(::fileno(stderr)) != 0; }

}  // namespace pakforge
