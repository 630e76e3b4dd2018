// What pakforge prints about its commands, all of it from their rows: the
// usage lines, --help, and `pakforge help <command>` (the command's usage,
// what it does, each option and an example that runs on the sample packs).
#pragma once

#include <cstdio>
#include <span>

#include "tools/pakforge/cli/command_row.h"

namespace pakforge {

// "Usage:" and one line per command, then the options every command takes.
void PrintUsage(std::span<const CommandRow* const> commands, std::FILE* out);

// "Usage:" with the command's one line, and how to see its help.
void PrintCommandUsage(const CommandRow& command, std::FILE* out);

// --help: what pakforge is, the usage lines, one line per command and the
// rules every command keeps, on stdout.
void PrintHelp(std::span<const CommandRow* const> commands);

// Prints the command's usage, summary, options and example.
void PrintCommandHelp(const CommandRow& command, std::FILE* out);

}  // namespace pakforge
