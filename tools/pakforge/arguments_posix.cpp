// POSIX: the arguments are taken as UTF-8 as they are.
#include "tools/pakforge/command_table.h"

namespace pakforge {

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace pakforge
