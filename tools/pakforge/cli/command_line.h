// pakforge's command line: one row per command, each run by its own function
// with the operands and options it was given. main hands the arguments to
// RunPakforge and exits with what it returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/commandline/console_text.h"

namespace pakforge {

// Every message and listing goes out as UTF-8 text (wide on a Windows console).
using commandline::PrintText;
using commandline::WriteText;

// Exit statuses, documented in --help.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // the command failed, or verify found a problem
inline constexpr int kExitUsage = 2;    // the command line is wrong

// maxOperands of a command that takes any number of operands.
inline constexpr size_t kAnyNumber = SIZE_MAX;

// What a command was given: operands in order, options by name ("--json").
// Every text is UTF-8, on Windows too.
struct Invocation {
  std::vector<std::string> operands;
  std::map<std::string, std::string, std::less<>> options;  // a flag maps to ""

  bool Has(std::string_view option) const { return options.find(option) != options.end(); }
  // The value of an option that takes one, or nullptr when it was not given.
  const std::string* Value(std::string_view option) const;
};

struct CommandSpec {
  std::string_view name;
  std::string_view usage;    // operands and options, such as "<pack> [--json]"
  std::string_view summary;  // what the command does, one line
  size_t minOperands;
  size_t maxOperands;
  std::vector<std::string_view> flags;         // options without a value
  std::vector<std::string_view> valueOptions;  // options followed by a value
  int (*run)(const Invocation& invocation);
};

// The rows of the table, in the order --help shows them.
std::span<const CommandSpec> Commands();

// Parses arguments (without the program name), runs the command and returns
// its exit status; --help and --version are answered here.
int RunPakforge(std::span<const std::string> arguments);

// A UTF-8 operand as a path, and a path as UTF-8 text for messages.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string PathToUtf8(const std::filesystem::path& path);

// Prints "pakforge: <error>" on stderr and returns kExitFailure.
int Fail(const std::string& error);

}  // namespace pakforge
