#include "tools/pakforge/cli/command_line.h"

#include <cstdio>
#include <new>
#include <vector>

#include "tools/pakforge/cli/command_help.h"
#include "tools/pakforge/output/messages.h"
#include "tools/pakforge/output/verbosity.h"

#ifndef PAKFORGE_VERSION
#define PAKFORGE_VERSION "0.0.0"
#endif

namespace pakforge {
namespace {

bool Contains(const std::vector<std::string_view>& names, std::string_view name) {
  for (const std::string_view candidate : names) {
    if (candidate == name) return true;
  }
  return false;
}

}  // namespace

const std::string* Invocation::Value(std::string_view option) const {
  const auto found = options.find(option);
  return found == options.end() ? nullptr : &found->second;
}

const CommandRow* FindCommand(std::span<const CommandRow* const> commands, std::string_view name) {
  for (const CommandRow* candidate : commands) {
    if (candidate->name == name) return candidate;
  }
  return nullptr;
}

int UsageError(std::span<const CommandRow* const> commands, const std::string& reason) {
  PrintText(stderr, "pakforge: %s\n", reason.c_str());
  PrintUsage(commands, stderr);
  return kExitUsage;
}

int RunPakforge(std::span<const CommandRow* const> commands, std::span<const std::string> arguments,
                const EditContext& context) {
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    PrintHelp(commands);
    return kExitSuccess;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    PrintText(stdout, "pakforge %s\n", PAKFORGE_VERSION);
    return kExitSuccess;
  }
  if (arguments.empty()) return UsageError(commands, "no command given");
  const CommandRow* command = FindCommand(commands, arguments[0]);
  if (command == nullptr) return UsageError(commands, "unknown command '" + arguments[0] + "'");

  Invocation invocation{.operands = {}, .options = {}, .context = context};
  SetVerbosity(Verbosity::kNormal);
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      PrintCommandHelp(*command, stdout);
      return kExitSuccess;
    }
    if (argument == "-q" || argument == "--quiet" || argument == "-v" || argument == "--verbose") {
      SetVerbosity(argument[1] == 'q' || argument[2] == 'q' ? Verbosity::kQuiet : Verbosity::kVerbose);
      continue;
    }
    // A one-letter option the command takes (remove -r); any other word that
    // starts with one '-' is an operand, as a file may be named so.
    const bool shortFlag = argument.size() == 2 && argument[0] == '-';
    if ((shortFlag || argument.starts_with("--")) && Contains(command->flags, argument)) {
      invocation.options[argument] = "";
    } else if (!argument.starts_with("--")) {
      invocation.operands.push_back(argument);
    } else if (Contains(command->valueOptions, argument)) {
      if (i + 1 == arguments.size()) return UsageError(commands, argument + " needs a value");
      invocation.options[argument] = arguments[++i];
    } else {
      return UsageError(commands, "'" + std::string(command->name) + "' takes no option " + argument);
    }
  }
  for (const auto& [first, second] : command->exclusiveOptions) {
    if (invocation.Has(first) && invocation.Has(second))
      return UsageError(commands,
                        std::string(first) + " and " + std::string(second) + " cannot be given together");
  }
  const size_t count = invocation.operands.size();
  if (count < command->minOperands || count > command->maxOperands) {
    return UsageError(commands, "wrong number of operands for '" + std::string(command->name) + "'");
  }
  try {
    return command->run(invocation);
  } catch (const std::bad_alloc&) {
    // An edit holds one new file in memory at a time (compressing takes it
    // whole): a 32-bit pakforge reaches its 2 GiB sooner than the system's
    // memory. The guards of an edit (its lock, its temporary and scratch files)
    // are gone when this is printed.
    return Fail("out of memory: a file this command holds whole in memory does not fit");
  }
}

}  // namespace pakforge
