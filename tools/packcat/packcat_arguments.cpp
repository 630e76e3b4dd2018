/*
 * Turns a command line into Arguments, then into the engine's text. ParseArguments separates
 * options from operands and keeps pointers into argv; ToEngineText converts those strings into an
 * EngineText and points args there. So argv must outlive the conversion, and the EngineText must
 * outlive later use of args.
 */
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
      // The next argument is taken whatever it looks like: "--preload --print" preloads a file
      // named "--print". With nothing after it, the option falls through to the refusal below.
      args.mount.preloadNames.emplace_back(argv[++i]);
    } else if (std::strcmp(argument, "--cwd") == 0 && i + 1 < argc) {
      args.currentDirectory = argv[++i];
    } else {
      return false;
    }
  }
  // On a refusal the options read so far stay set in args, while pack and mountPath are not
  // assigned.
  if (operands.size() < 3) return false;
  args.pack = operands[0];
  args.mountPath = operands[1];
  args.names.assign(operands.begin() + 2, operands.end());
  return true;
}

bool EngineName(const std::string& argument, std::string& name, std::string& error) {
  // Bytes that are not UTF-8 as a whole are kept: "d\xE9j\xE0/x" passes through unchanged.
  if (packformat::Utf8PrefixLength(argument) != argument.size()) {
    name = argument;
    return true;
  }
  if (packformat::Utf8ToWindows1252(argument, name)) return true;
  error = "'" + argument + "' cannot be written in Windows-1252, the game's code page";
  return false;
}

bool ToEngineText(Arguments& args, EngineText& text, std::string& error) {
  if (!EnginePath(args.pack, text.pack, error) || !EngineName(args.mountPath, text.mountPath, error) ||
      (args.currentDirectory != nullptr &&
       !EnginePath(args.currentDirectory, text.currentDirectory, error))) {
    return false;
  }
  // Sized before pointers are taken, because strings moved by a growing vector could leave
  // args.names dangling.
  text.names.assign(args.names.size(), {});
  for (size_t i = 0; i < args.names.size(); ++i) {
    if (!EngineName(args.names[i], text.names[i], error)) return false;
  }
  for (std::string& preload : args.mount.preloadNames) {
    std::string name;
    if (!EngineName(preload, name, error)) return false;
    preload = std::move(name);
  }
  // The pointers change only after all conversions have succeeded. After a failure they still
  // point to the old text, though preload names converted before it stay converted.
  args.pack = text.pack.c_str();
  args.mountPath = text.mountPath.c_str();
  if (args.currentDirectory != nullptr) args.currentDirectory = text.currentDirectory.c_str();
  for (size_t i = 0; i < args.names.size(); ++i) args.names[i] = text.names[i].c_str();
  return true;
}

}  // namespace packcat
