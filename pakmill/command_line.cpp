#include "pakmill/command_line.h"

#include <cstring>

namespace pakmill {

Command ParseCommand(int argc, char** argv) {
  if (argc != 4) return Command::kUsage;
  char* option = argv[1];
  for (char* c = option; *c != '\0'; ++c) {
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
  }
  // Two characters and the terminator: "/EX" or "/" is no option.
  if (std::strcmp(option, "/E") == 0) return Command::kExpand;
  if (std::strcmp(option, "/P") == 0) return Command::kGroup;
  return Command::kUsage;
}

}  // namespace pakmill
