/*
 * Uses _isatty, which holds for character devices such as a console.
 */
#include <io.h>

#include <cstdio>

#include "tools/pakforge/progress.h"

namespace pakforge {

bool StderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace pakforge
