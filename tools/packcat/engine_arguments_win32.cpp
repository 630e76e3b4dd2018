// Windows: the wide command line, so that every letter of Windows-1252 reaches
// the engine whatever the system's ANSI code page.
#include "tools/commandline/utf8_arguments.h"
#include "tools/packcat/packcat_arguments.h"

namespace packcat {

bool EngineArguments(int argc, char** argv, std::vector<std::string>& arguments, std::string& error) {
  return Windows1252Arguments(commandline::Utf8Arguments(argc, argv), arguments, error);
}

}  // namespace packcat
