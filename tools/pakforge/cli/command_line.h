// pakforge's command line: the first argument chooses a row of the command
// table, the rest become the operands and options that row accepts, and the
// row's function runs with them. main hands the arguments to RunPakforge and
// exits with what it returns.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "tools/pakforge/cli/command_row.h"
#include "tools/pakforge/safe_write/edit_context.h"

namespace pakforge {

// Parses arguments (without the program name), runs the chosen command of
// commands with context and returns its exit status; --help and --version
// are answered here.
int RunPakforge(std::span<const CommandRow* const> commands, std::span<const std::string> arguments,
                const EditContext& context = SystemEditContext());

// The row of commands named name, or nullptr.
const CommandRow* FindCommand(std::span<const CommandRow* const> commands, std::string_view name);

// Prints "pakforge: <reason>" and the usage lines on stderr; returns kExitUsage.
int UsageError(std::span<const CommandRow* const> commands, const std::string& reason);

// Prints "pakforge: <reason>", the command's usage line and where its help
// is, on stderr; returns kExitUsage.
int CommandUsageError(const CommandRow& command, const std::string& reason);

}  // namespace pakforge
