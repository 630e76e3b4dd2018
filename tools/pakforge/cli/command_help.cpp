/*
 * Prints usage lines and help from the command rows it is handed, so a new row shows up in the
 * lists without a change here. PrintHelp writes to stdout and includes the output of PrintUsage;
 * the other functions write to the stream their caller picks, such as stderr after a usage error.
 * Nothing is kept between calls.
 */
#include "tools/pakforge/cli/command_help.h"

#include "tools/pakforge/output/messages.h"

namespace pakforge {

void PrintUsage(std::span<const CommandRow* const> commands, std::FILE* out) {
  PrintText(out, "Usage:\n");
  for (const CommandRow* command : commands) {
    // A string_view need not end in a null character, so each text is passed with its length,
    // which printf expects as an int.
    PrintText(out, "  pakforge %.*s %.*s\n", static_cast<int>(command->name.size()), command->name.data(),
              static_cast<int>(command->usage.size()), command->usage.data());
  }
  PrintText(out, "  pakforge --help | --version\n");
  PrintText(out, "Every command takes -q (errors only) and -v (a line for each entry it handles).\n");
  PrintText(out,
            "An option's value follows it or '=' (--names F, --names=F); -qv is -q -v; after --\n"
            "every word is an operand, even one that starts with '-'.\n");
}

void PrintCommandUsage(const CommandRow& command, std::FILE* out) {
  PrintText(out, "Usage: pakforge %.*s %.*s\n", static_cast<int>(command.name.size()), command.name.data(),
            static_cast<int>(command.usage.size()), command.usage.data());
  PrintText(out, "Its options and an example: pakforge help %.*s\n", static_cast<int>(command.name.size()),
            command.name.data());
}

void PrintHelp(std::span<const CommandRow* const> commands) {
  PrintText(stdout, "pakforge: builds, checks and lists the packs of Duskrun 2.\n\n");
  PrintUsage(commands, stdout);
  PrintText(stdout, "\nCommands:\n");
  for (const CommandRow* command : commands) {
    // Names are padded to 8 columns: cat gets five blanks. A name longer than 8 would push its
    // summary out of line.
    PrintText(stdout, "  %-8.*s %.*s\n", static_cast<int>(command->name.size()), command->name.data(),
              static_cast<int>(command->summary.size()), command->summary.data());
  }
  PrintText(stdout, "\nFor a command's options and an example: pakforge help <command>.\n");
  PrintText(stdout,
            "\nNames are hashed as Windows-1252 bytes (the game's code page) on every system; a name\n"
            "that Windows-1252 cannot hold is refused. Names files hold one path per line, in UTF-8\n"
            "(with or without its mark), UTF-16 with its mark, or Windows-1252.\n"
            "\nbuild and the edits (replace, add, update, remove, compact) lock the pack: a second\n"
            "pakforge fails, or an edit waits with --wait. A pack the game would refuse is left as it\n"
            "is; --force writes what is sound and says what it dropped.\n"
            "\nNames come from a names file or a tree only with --names; no operand is read as one.\n"
            "\nExit status: 0 success; 1 the command failed or verify found a problem; 2 usage error.\n");
}

void PrintCommandHelp(const CommandRow& command, std::FILE* out) {
  std::fprintf(out, "Usage: pakforge %.*s %.*s\n\n%.*s\n", static_cast<int>(command.name.size()),
               command.name.data(), static_cast<int>(command.usage.size()), command.usage.data(),
               static_cast<int>(command.summary.size()), command.summary.data());
  if (!command.options.empty()) {
    // No newline is added after the options, so their text must end with its own.
    std::fprintf(out, "\nOptions:\n%.*s", static_cast<int>(command.options.size()), command.options.data());
  }
  std::fprintf(out, "\nExample:\n");
  std::string_view example = command.example;
  // Indents the example line by line: "a\nb" prints a, leaves b, then prints b and stops. A
  // newline at the very end adds no blank line.
  while (!example.empty()) {
    const size_t end = example.find('\n');
    const std::string_view line = example.substr(0, end);
    std::fprintf(out, "  %.*s\n", static_cast<int>(line.size()), line.data());
    // The test for npos is needed to end the loop: npos + 1 wraps to 0, and substr(0) would give
    // the same line again forever.
    example = end == std::string_view::npos ? std::string_view{} : example.substr(end + 1);
  }
}

}  // namespace pakforge
