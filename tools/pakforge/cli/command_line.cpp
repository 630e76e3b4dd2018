#include "tools/pakforge/cli/command_line.h"

#include <cstdio>
#include <iterator>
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

// The words after a command, read as archive tools read them: --name=value or
// --name value, -qv for -q -v, and -- before operands that start with '-'.
class ArgumentReader {
 public:
  ArgumentReader(const CommandRow& command, Invocation& invocation)
      : command_(command), invocation_(invocation) {}

  // Reads words into the invocation; false with the reason on a usage error.
  bool Read(std::span<const std::string> words, std::string& reason) {
    bool operandsOnly = false;
    for (size_t i = 0; i < words.size() && !helpAsked_; ++i) {
      const std::string& word = words[i];
      if (operandsOnly || word == "-" || !word.starts_with('-')) {
        invocation_.operands.push_back(word);
      } else if (word == "--") {
        operandsOnly = true;
      } else if (word.starts_with("--")) {
        if (!ReadLongOption(words, i, reason)) return false;
      } else {
        for (size_t letter = 1; letter < word.size(); ++letter) {
          if (!ReadShortFlag(word, std::string{'-', word[letter]}, reason)) return false;
        }
      }
    }
    return true;
  }

  // --help or -h came before any usage error: the command's help is wanted.
  bool HelpAsked() const { return helpAsked_; }

 private:
  static bool IsCommonFlag(const std::string& name) {
    for (const char* common : {"--help", "-h", "--quiet", "-q", "--verbose", "-v"}) {
      if (name == common) return true;
    }
    return false;
  }
  bool IsFlag(const std::string& name) const { return IsCommonFlag(name) || Contains(command_.flags, name); }

  // -q and -v set how much is said, -h asks for help; the command's own flags
  // go to the invocation.
  void AddFlag(const std::string& name) {
    if (name == "--help" || name == "-h") {
      helpAsked_ = true;
    } else if (name == "--quiet" || name == "-q") {
      SetVerbosity(Verbosity::kQuiet);
    } else if (name == "--verbose" || name == "-v") {
      SetVerbosity(Verbosity::kVerbose);
    } else {
      invocation_.options.emplace(name, "");
    }
  }

  // words[at], a long option: a flag, --name=value, or --name and its value
  // in the next word (at then moves to it).
  bool ReadLongOption(std::span<const std::string> words, size_t& at, std::string& reason) {
    const std::string& word = words[at];
    const size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    if (Contains(command_.valueOptions, name)) {
      if (equals == std::string::npos && at + 1 == words.size()) {
        reason = name + " needs a value";
        return false;
      }
      invocation_.options.emplace(name, equals == std::string::npos ? words[++at] : word.substr(equals + 1));
      return true;
    }
    if (!IsFlag(name)) {
      reason = NoSuchOption(name);
      return false;
    }
    if (equals != std::string::npos) {
      reason = name + " takes no value";
      return false;
    }
    AddFlag(name);
    return true;
  }

  // One letter of a word such as -r or -qv: each must be a flag without a value.
  bool ReadShortFlag(const std::string& word, const std::string& name, std::string& reason) {
    if (!IsFlag(name)) {
      reason = NoSuchOption(word.size() > 2 ? name + " (in " + word + ")" : name);
      return false;
    }
    AddFlag(name);
    return true;
  }

  std::string NoSuchOption(const std::string& option) const {
    return "'" + std::string(command_.name) + "' takes no option " + option +
           "; an operand that starts with '-' goes after --";
  }

  const CommandRow& command_;
  Invocation& invocation_;
  bool helpAsked_ = false;
};

std::string OperandCountText(size_t count) {
  return std::to_string(count) + (count == 1 ? " operand" : " operands");
}

// "'build' takes 2 operands, 1 given" and the like.
std::string WrongOperandCount(const CommandRow& command, size_t given) {
  std::string takes;
  if (command.minOperands == command.maxOperands) {
    takes = OperandCountText(command.minOperands);
  } else if (command.maxOperands != kAnyNumber && given > command.maxOperands) {
    takes = "at most " + OperandCountText(command.maxOperands);
  } else {
    takes = "at least " + OperandCountText(command.minOperands);
  }
  return "'" + std::string(command.name) + "' takes " + takes + ", " + std::to_string(given) + " given";
}

}  // namespace

const std::string* Invocation::Value(std::string_view option) const {
  const auto [first, last] = options.equal_range(option);
  return first == last ? nullptr : &std::prev(last)->second;
}

std::vector<std::string> Invocation::Values(std::string_view option) const {
  std::vector<std::string> values;
  const auto [first, last] = options.equal_range(option);
  for (auto at = first; at != last; ++at) values.push_back(at->second);
  return values;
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

int CommandUsageError(const CommandRow& command, const std::string& reason) {
  PrintText(stderr, "pakforge: %s\n", reason.c_str());
  PrintCommandUsage(command, stderr);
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
  ArgumentReader reader(*command, invocation);
  std::string reason;
  if (!reader.Read(arguments.subspan(1), reason)) return CommandUsageError(*command, reason);
  if (reader.HelpAsked()) {
    PrintCommandHelp(*command, stdout);
    return kExitSuccess;
  }
  for (const auto& [first, second] : command->exclusiveOptions) {
    if (invocation.Has(first) && invocation.Has(second))
      return CommandUsageError(
          *command, std::string(first) + " and " + std::string(second) + " cannot be given together");
  }
  const size_t count = invocation.operands.size();
  if (count < command->minOperands || count > command->maxOperands) {
    return CommandUsageError(*command, WrongOperandCount(*command, count));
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
