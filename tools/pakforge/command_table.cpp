/*
 * Turns the words of a command line into an Invocation, checked against one table of commands, and
 * runs the function of the matching row. RunPakforge answers a lone --help or --version itself;
 * otherwise it finds the row, sorts the remaining words into operands and options by that row's
 * lists, checks the operand count and returns what the command returns. Usage and help are printed
 * from the same table. Verbosity is not part of the Invocation: it is set while the words are
 * read, before the command runs.
 */
#include "tools/pakforge/command_table.h"

#include <cstdio>
#include <new>

#include "packtools/pack_verify.h"
#include "tools/pakforge/command_help.h"
#include "tools/pakforge/commands.h"
#include "tools/pakforge/verbosity.h"

#ifndef PAKFORGE_VERSION
#define PAKFORGE_VERSION "0.0.0"
#endif

namespace pakforge {
namespace {

// Declared ahead because the table holds its address while its body searches that same table.
int RunHelp(const Invocation& invocation);

// A row gives name, usage, summary, least and most operands, flags, options that take a value, and
// the function. Parsing goes by the counts and the two lists; the usage text is only shown, so a
// new option has to be entered in both. Rows appear in help in this order.
const CommandSpec kCommands[] = {
    {"build",
     "<tree> <pack> [--compress] [--exclude <pattern>|@<file>]",
     "one entry per file and directory of the tree",
     2,
     2,
     {"--compress"},
     {"--exclude"},
     RunBuild},
    {"verify",
     "<pack> [--json]",
     "header, magic word, directory CRC, ranges, data sums, LZO streams, dead space",
     1,
     1,
     {"--json"},
     {},
     RunVerify},
    {"list",
     "<pack> [<pattern>...] [--names <tree>|<names-file>] [--long] [--json]",
     "number, kind, size and name where known of every entry (or the chosen ones), and totals",
     1,
     kAnyNumber,
     {"--long", "--json"},
     {"--names"},
     RunList},
    {"names",
     "<pack> [<tree>|<names-file>|<file>...] [--out <names-file>]",
     "recover names from the pack's own files and the given ones; write a names file",
     1,
     kAnyNumber,
     {},
     {"--out"},
     RunNames},
    {"extract",
     "<pack> <dir> [<pattern>...] [--names <tree>|<names-file>] [--force] [--no-check]",
     "the files (or the chosen ones) by name where known, else unnamed/<number>.<kind>",
     2,
     kAnyNumber,
     {"--force", "--no-check"},
     {"--names"},
     RunExtract},
    {"replace",
     "<pack> <name> <file> [--force] [--wait] [--dry-run]",
     "new contents for one file; every entry keeps its index",
     3,
     3,
     {"--force", "--wait", "--dry-run"},
     {},
     RunReplace},
    {"add",
     "<pack> [<name-in-pack>] <path>... [--compress] [--exclude <pattern>|@<file>] [--force] [--wait] "
     "[--dry-run]",
     "files and folders (later entries are renumbered)",
     2,
     kAnyNumber,
     {"--compress", "--force", "--wait", "--dry-run"},
     {"--exclude"},
     RunAdd},
    {"update",
     "<pack> <tree> [--delete] [--newer] [--exclude <pattern>|@<file>] [--compress] [--force] [--wait] "
     "[--dry-run]",
     "every changed file of the tree replaced and every new one added, in one rewrite",
     2,
     2,
     {"--delete", "--newer", "--compress", "--force", "--wait", "--dry-run"},
     {"--exclude"},
     RunUpdate},
    {"remove",
     "<pack> <name|pattern>... [-r] [--names <tree>|<names-file>] [--force] [--wait] [--dry-run]",
     "files, and folders with -r (later entries are renumbered)",
     2,
     kAnyNumber,
     {"-r", "--force", "--wait", "--dry-run"},
     {"--names"},
     RunRemove},
    {"compact",
     "<pack> [--force] [--wait] [--dry-run]",
     "rewrite the pack without dead space; every entry keeps its index",
     1,
     1,
     {"--force", "--wait", "--dry-run"},
     {},
     RunCompact},
    {"cat",
     "<pack> <name>... [--names <tree>|<names-file>] [--no-check]",
     "the contents of the chosen files to standard output",
     2,
     kAnyNumber,
     {"--no-check"},
     {"--names"},
     RunCat},
    {"diff",
     "<pack-a> <pack-b> [<tree>|<names-file>] [--json]",
     "entries added, removed and changed from pack a to pack b (exit 0 same, 1 different, 2 trouble)",
     2,
     3,
     {"--json"},
     {},
     RunDiff},
    {"numbered",
     "<pack> <tree> <out>",
     "pakmill's numbered files of the tree's changed files, and a README.txt for players",
     3,
     3,
     {},
     {},
     RunNumbered},
    {"help",
     "[<command>]",
     "this help, or one command's usage, options and an example",
     0,
     1,
     {},
     {},
     RunHelp},
};

void PrintUsage(std::FILE* out) {
  PrintText(out, "Usage:\n");
  for (const CommandSpec& command : kCommands) {
    PrintText(out, "  pakforge %.*s %.*s\n", static_cast<int>(command.name.size()), command.name.data(),
              static_cast<int>(command.usage.size()), command.usage.data());
  }
  PrintText(out, "  pakforge --help | --version\n");
  PrintText(out, "Every command takes -q (errors only) and -v (a line for each entry it handles).\n");
}

void PrintHelp() {
  PrintText(stdout, "pakforge: builds, checks and lists the packs of Duskrun 2.\n\n");
  PrintUsage(stdout);
  PrintText(stdout, "\nCommands:\n");
  for (const CommandSpec& command : kCommands) {
    // Pads names to 8 columns, which numbered fills exactly; a longer name would push its summary
    // out of line.
    PrintText(stdout, "  %-8.*s %.*s\n", static_cast<int>(command.name.size()), command.name.data(),
              static_cast<int>(command.summary.size()), command.summary.data());
  }
  PrintText(stdout, "\nFor a command's options and an example: pakforge help <command>.\n");
  PrintText(stdout,
            "\nNames are hashed as Windows-1252 bytes (the game's code page) on every system; a name\n"
            "that Windows-1252 cannot hold is refused. Names files hold one path per line, in UTF-8\n"
            "(with or without its mark), UTF-16 with its mark, or Windows-1252.\n"
            "\nEdits (replace, add, remove, compact) lock the pack: a second pakforge fails, or waits with\n"
            "--wait. A pack the game would refuse is left as it is; --force writes what is sound and says\n"
            "what it dropped.\n"
            "\nExit status: 0 success; 1 the command failed or verify found a problem; 2 usage error.\n");
}

int UsageError(const std::string& reason) {
  PrintText(stderr, "pakforge: %s\n", reason.c_str());
  PrintUsage(stderr);
  return kExitUsage;
}

bool Contains(const std::vector<std::string_view>& names, std::string_view name) {
  for (const std::string_view candidate : names) {
    if (candidate == name) return true;
  }
  return false;
}

// The result points into kCommands, so it stays valid while commands run; it is null when no name
// matches exactly.
const CommandSpec* FindCommand(std::string_view name) {
  for (const CommandSpec& candidate : kCommands) {
    if (candidate.name == name) return &candidate;
  }
  return nullptr;
}

// RunPakforge has already limited the operands to one by the time this runs, so only the empty
// case needs a test.
int RunHelp(const Invocation& invocation) {
  if (invocation.operands.empty()) {
    PrintHelp();
    return kExitSuccess;
  }
  const CommandSpec* command = FindCommand(invocation.operands[0]);
  if (command == nullptr) return UsageError("unknown command '" + invocation.operands[0] + "'");
  PrintCommandHelp(*command, stdout);
  return kExitSuccess;
}

}  // namespace

// Null means the option was not given, while a flag that was given yields an empty string. The
// pointer leads into this invocation's options and must not outlive them.
const std::string* Invocation::Value(std::string_view option) const {
  const auto found = options.find(option);
  return found == options.end() ? nullptr : &found->second;
}

std::span<const CommandSpec> Commands() { return kCommands; }

int Fail(const std::string& error) {
  PrintText(stderr, "pakforge: %s\n", error.c_str());
  return kExitFailure;
}

// A pack without mount problems returns success and prints nothing; otherwise all problems go into
// one description and the command fails.
int ReportDamage(const std::filesystem::path& pack, std::span<const uint8_t> bytes) {
  const std::vector<packformat::VerifyProblem> problems = packformat::FindMountProblems(bytes, bytes.size());
  if (problems.empty()) return kExitSuccess;
  static_cast<void>(std::fflush(stdout));  // what was shown comes first
  return Fail(packformat::DescribeDamage(PathToUtf8(pack), problems));
}

// Going through char8_t makes the path read the bytes as UTF-8; from plain char, Windows would use
// its own code page.
std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string PathToUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

int RunPakforge(std::span<const std::string> arguments) {
  // Answered here only as the sole argument: in "--help build" the first word is looked up as a
  // command and refused.
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    PrintHelp();
    return kExitSuccess;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    PrintText(stdout, "pakforge %s\n", PAKFORGE_VERSION);
    return kExitSuccess;
  }
  if (arguments.empty()) return UsageError("no command given");
  const CommandSpec* command = FindCommand(arguments[0]);
  if (command == nullptr) return UsageError("unknown command '" + arguments[0] + "'");

  Invocation invocation;
  // Set before the words are read, so that -q or -v can still change it.
  SetVerbosity(Verbosity::kNormal);
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Help wins once it is reached: later words go unread and operands are not counted, so
    // "extract --help" needs no pack. An unknown option before it still gives a usage error.
    if (argument == "--help" || argument == "-h") {
      PrintCommandHelp(*command, stdout);
      return kExitSuccess;
    }
    if (argument == "-q" || argument == "--quiet" || argument == "-v" || argument == "--verbose") {
      // Index 1 is q in -q and index 2 is q in --quiet. For -v, index 2 is the terminating null,
      // which std::string allows to be read, so both verbose forms take the other branch.
      SetVerbosity(argument[1] == 'q' || argument[2] == 'q' ? Verbosity::kQuiet : Verbosity::kVerbose);
      continue;
    }
    // A one-letter option the command takes (remove -r); any other word that
    // starts with one '-' is an operand, as a file may be named so.
    const bool shortFlag = argument.size() == 2 && argument[0] == '-';
    // With remove, -r is among the flags and becomes an option; with list it is not, and becomes
    // an operand below.
    if ((shortFlag || argument.starts_with("--")) && Contains(command->flags, argument)) {
      invocation.options[argument] = "";
    } else if (!argument.starts_with("--")) {
      invocation.operands.push_back(argument);
    } else if (Contains(command->valueOptions, argument)) {
      // The next word is the value whatever it looks like: "--names --long" makes --long the value
      // and sets no flag.
      if (i + 1 == arguments.size()) return UsageError(argument + " needs a value");
      // Advancing i keeps the value from being read again as an operand; a repeated option
      // replaces the earlier value.
      invocation.options[argument] = arguments[++i];
    } else {
      return UsageError("'" + std::string(command->name) + "' takes no option " + argument);
    }
  }
  const size_t count = invocation.operands.size();
  // Both limits are inclusive: diff passes with 2 or 3 operands and stops with 1 or 4. Commands
  // such as RunBuild index their operands unchecked, so this must come before run.
  if (count < command->minOperands || count > command->maxOperands) {
    return UsageError("wrong number of operands for '" + std::string(command->name) + "'");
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
