#include "tools/packcat/packcat_arguments.h"

#include <cstring>

#include "packformat/name_encoding.h"

namespace packcat {

bool ParseArguments(int argc, const char* const* argv, Arguments& args) {
  std::vector<const char*> operands;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (optionsEnded || std::strncmp(argument, "--", 2) != 0) {
      operands.push_back(argument);
    } else if (std::strcmp(argument, "--") == 0) {
      optionsEnded = true;
    } else if (std::strcmp(argument, "--memory") == 0) {
      args.mount.loadToMemory = 1;
    } else if (std::strcmp(argument, "--print") == 0) {
      args.print = true;
    } else if (std::strcmp(argument, "--preload") == 0 && i + 1 < argc) {
      args.mount.preloadNames.emplace_back(argv[++i]);
    } else if (std::strcmp(argument, "--cwd") == 0 && i + 1 < argc) {
      args.currentDirectory = argv[++i];
    } else {
      return false;
    }
  }
  if (operands.size() < 3) return false;
  args.pack = operands[0];
  args.mountPath = operands[1];
  args.names.assign(operands.begin() + 2, operands.end());
  return true;
}

bool Windows1252Arguments(const std::vector<std::string>& utf8, std::vector<std::string>& arguments,
                          std::string& error) {
  arguments.assign(utf8.size(), {});
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (!packformat::Utf8ToWindows1252(utf8[i], arguments[i])) {
      error = "argument " + std::to_string(i + 1) + " '" + utf8[i] +
              "' cannot be written in Windows-1252, the game's code page";
      return false;
    }
  }
  return true;
}

}  // namespace packcat
