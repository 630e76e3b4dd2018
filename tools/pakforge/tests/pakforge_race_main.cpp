// pakforge for the race tests, built with the tests and never shipped: the
// same commands, run on a context whose moment before the rename runs the
// command in PAKFORGE_TEST_BEFORE_RENAME, after an edit wrote its new pack and
// before it checks the old one and renames it.
#include <cstdio>

#include "tools/commandline/utf8_arguments.h"
#include "tools/pakforge/cli/command_line.h"
#include "tools/pakforge/commands/command_list.h"
#include "tools/pakforge/safe_write/edit_context.h"
#include "tools/pakforge/tests/test_hook.h"

int main(int argc, char** argv) {
  const pakforge::EditContext& system = pakforge::SystemEditContext();
  const pakforge::EditContext context{.files = system.files, .kinds = system.kinds, .beforeRename = [] {
                                        pakforge::RunTestHook("PAKFORGE_TEST_BEFORE_RENAME");
                                      }};
  const int status =
      pakforge::RunPakforge(pakforge::Commands(), commandline::Utf8Arguments(argc, argv), context);
  if (std::fflush(stdout) != 0 && status == 0) return 1;
  return status;
}
