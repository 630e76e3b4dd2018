// pakforge: the modders' pack tool. Its commands are in commands/, one file each.
#include <cstdio>

#include "tools/commandline/utf8_arguments.h"
#include "tools/pakforge/cli/command_line.h"
#include "tools/pakforge/commands/command_list.h"

int main(int argc, char** argv) {
  const int status = pakforge::RunPakforge(pakforge::Commands(), commandline::Utf8Arguments(argc, argv));
  // Output that did not reach its pipe or file is a failure, even of a command that succeeded.
  if (std::fflush(stdout) != 0 && status == 0) return 1;
  return status;
}
