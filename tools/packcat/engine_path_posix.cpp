// POSIX: a file's path is the file system's bytes, given as they are.
#include "tools/packcat/packcat_arguments.h"

namespace packcat {

bool EnginePath(const std::string& argument, std::string& path, std::string&) {
  path = argument;
  return true;
}

}  // namespace packcat
