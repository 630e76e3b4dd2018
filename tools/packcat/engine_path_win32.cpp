// Windows: the engine opens files with ANSI strings of the game's code page,
// so a path is converted like a name.
#include "tools/packcat/packcat_arguments.h"

namespace packcat {

bool EnginePath(const std::string& argument, std::string& path, std::string& error) {
  return EngineName(argument, path, error);
}

}  // namespace packcat
