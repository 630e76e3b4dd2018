/*
 * Asks the C runtime about stderr and changes the mode of stdout, both through their file
 * descriptors.
 */
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "tools/pakforge/output/binary_stdout.h"
#include "tools/pakforge/output/progress.h"

namespace pakforge {

bool StderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

void MakeStdoutBinary() {
  // Text still buffered must go out under the old mode before the switch.
  static_cast<void>(std::fflush(stdout));
  _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace pakforge
