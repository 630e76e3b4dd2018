// pakforge for the race tests, built with the tests and never shipped:
//   pakforge_race [--before-rename <command>] <pakforge's arguments>
// the same commands, run on a context whose moment before the rename runs the
// given command, after an edit wrote its new pack and before it checks the old
// one and renames it. The test that starts it builds that command line.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/commandline/utf8_arguments.h"
#include "tools/pakforge/cli/command_line.h"
#include "tools/pakforge/commands/command_list.h"
#include "tools/pakforge/safe_write/edit_context.h"
#include "tools/pakforge/tests/test_hook.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments = commandline::Utf8Arguments(argc, argv);
  std::string command;
  if (arguments.size() >= 2 && arguments[0] == "--before-rename") {
    command = arguments[1];
    arguments.erase(arguments.begin(), arguments.begin() + 2);
  }
  const pakforge::EditContext& system = pakforge::SystemEditContext();
  const pakforge::EditContext context{
      .files = system.files, .kinds = system.kinds, .beforeRename = [&command] {
        if (!command.empty()) pakforge::RunTestHook(command);
      }};
  const int status = pakforge::RunPakforge(pakforge::Commands(), arguments, context);
  if (std::fflush(stdout) != 0 && status == 0) return 1;
  return status;
}
