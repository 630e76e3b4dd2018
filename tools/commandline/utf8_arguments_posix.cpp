// POSIX: the arguments are taken as UTF-8 as they are.
#include "tools/commandline/utf8_arguments.h"

namespace commandline {

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace commandline
