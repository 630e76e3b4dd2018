// The command line: pakmill option pack-file data-directory.
#pragma once

namespace pakmill {

enum class Command { kUsage, kExpand, kGroup };

// Reads the option of a command line of exactly three arguments (argc 4).
// Turns the option into upper case in place (a-z only) and compares it on three
// bytes, its two characters and the terminator, with "/E" and then "/P". Any
// other argument count or option is kUsage.
Command ParseCommand(int argc, char** argv);

}  // namespace pakmill
