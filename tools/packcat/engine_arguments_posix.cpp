// POSIX: the bytes of argv are the engine's names as they are.
#include "tools/packcat/packcat_arguments.h"

namespace packcat {

bool EngineArguments(int argc, char** argv, std::vector<std::string>& arguments, std::string&) {
  arguments.assign(argv + 1, argv + argc);
  return true;
}

}  // namespace packcat
