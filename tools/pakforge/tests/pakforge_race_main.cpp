// pakforge for the race tests, built with the tests and never shipped: the
// same commands, with the command in PAKFORGE_TEST_BEFORE_RENAME run after an
// edit wrote its new pack and before it checks the old one and renames it.
#include <cstdio>

#include "tools/commandline/utf8_arguments.h"
#include "tools/pakforge/command_table.h"
#include "tools/pakforge/pack_rewrite.h"
#include "tools/pakforge/test_hook.h"

int main(int argc, char** argv) {
  pakforge::SetBeforeRename([] { pakforge::RunTestHook("PAKFORGE_TEST_BEFORE_RENAME"); });
  const int status = pakforge::RunPakforge(commandline::Utf8Arguments(argc, argv));
  if (std::fflush(stdout) != 0 && status == 0) return 1;
  return status;
}
