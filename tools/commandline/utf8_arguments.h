// The command line of the tools, as UTF-8 on every system, so that a name
// outside the system's ANSI code page reaches a tool whole (pakforge takes
// UTF-8; packcat turns it into the engine's Windows-1252 names).
#pragma once

#include <string>
#include <vector>

namespace commandline {

// The arguments after the program's name. Windows: the wide command line
// (GetCommandLineW, CommandLineToArgvW) converted to UTF-8, argv only when it
// cannot be split. POSIX: argv as given, which is UTF-8 under a UTF-8 locale.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

}  // namespace commandline
