#include <unistd.h>

#include <cstdio>

#include "tools/pakforge/output/binary_stdout.h"
#include "tools/pakforge/output/progress.h"

namespace pakforge {

bool StderrIsTerminal() { return ::isatty(::fileno(stderr)) != 0; }

// POSIX streams never translate line ends.
void MakeStdoutBinary() {}

}  // namespace pakforge
