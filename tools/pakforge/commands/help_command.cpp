// pakforge help [<command>]
#include <cstdio>

#include "tools/pakforge/cli/command_help.h"
#include "tools/pakforge/cli/command_line.h"
#include "tools/pakforge/commands/command_list.h"
#include "tools/pakforge/output/messages.h"

namespace pakforge {

// Prints the general help from the command table, or one command's help when an operand names it.
int RunHelp(const Invocation& invocation) {
  if (invocation.operands.empty()) {
    PrintHelp(Commands());
    return kExitSuccess;
  }
  const CommandRow* command = FindCommand(Commands(), invocation.operands[0]);
  // An unknown name is a usage error with its own exit code path, not a request for the general
  // help.
  if (command == nullptr) return UsageError(Commands(), "unknown command '" + invocation.operands[0] + "'");
  PrintCommandHelp(*command, stdout);
  return kExitSuccess;
}

// At most one operand is accepted, so RunHelp looks at no more than the first.
extern const CommandRow kHelpCommand{
    .name = "help",
    .usage = "[<command>]",
    .summary = "this help, or one command's usage, options and an example",
    .minOperands = 0,
    .maxOperands = 1,
    .flags = {},
    .valueOptions = {},
    .options = "",
    .example = "pakforge help extract",
    .run = RunHelp,
};

}  // namespace pakforge
