// pakforge: the modders' pack tool. The commands are in command_table.cpp.
#include <cstdio>

#include "tools/pakforge/command_table.h"

int main(int argc, char** argv) {
  const int status = pakforge::RunPakforge(pakforge::Utf8Arguments(argc, argv));
  std::fflush(stdout);
  return status;
}
