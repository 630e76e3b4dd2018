// pakforge: the modders' pack tool. The commands are in command_table.cpp.
#include <cstdio>

#include "tools/commandline/utf8_arguments.h"
#include "tools/pakforge/command_table.h"

int main(int argc, char** argv) {
  const int status = pakforge::RunPakforge(commandline::Utf8Arguments(argc, argv));
  // Output that did not reach its pipe or file is a failure, even of a command that succeeded.
  if (std::fflush(stdout) != 0 && status == 0) return 1;
  return status;
}
