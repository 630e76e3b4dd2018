#include "pakmill/command_line.h"

#include <cstring>

namespace pakmill {

Command ParseCommand(int argc, char** argv) {
  if (argc != 4) return Command::kUsage;
  char* option = argv[1];
  for (char* c = option; *c != '\0'; ++c) {
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
  }
  // strncmp stops at the option's terminator, so a shorter option is never
  // read past its end.
  if (std::strncmp(option, "/E", 3) == 0) return Command::kExpand;
  if (std::strncmp(option, "/P", 3) == 0) return Command::kGroup;
  return Command::kUsage;
}

}  // namespace pakmill
