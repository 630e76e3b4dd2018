// What `pakforge help <command>` and `pakforge <command> --help` print: the
// command's usage line from the command table, then what it does, each option
// and an example that runs on the sample packs.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

#include "tools/pakforge/command_table.h"

namespace pakforge {

struct CommandHelp {
  std::string_view name;
  std::string_view options;  // one "  --option  what it does" line each; may be empty
  std::string_view example;  // one or more command lines
};

// One row per command of Commands().
std::span<const CommandHelp> CommandHelps();

// The help of one command, or nullptr for a name that is no command.
const CommandHelp* FindCommandHelp(std::string_view name);

// Prints the command's usage, summary, options and example.
void PrintCommandHelp(const CommandSpec& command, std::FILE* out);

}  // namespace pakforge
