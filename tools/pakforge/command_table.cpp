#include "tools/pakforge/command_table.h"

#include <cstdio>

#include "packformat/pack_verify.h"
#include "tools/pakforge/commands.h"

#ifndef PAKFORGE_VERSION
#define PAKFORGE_VERSION "0.0.0"
#endif

namespace pakforge {
namespace {

const CommandSpec kCommands[] = {
    {"build",
     "<tree> <pack> [--compress]",
     "one entry per file and directory of the tree",
     2,
     2,
     {"--compress"},
     {},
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
     "<pack> [<tree>|<names-file>] [--json]",
     "index, numbered file, kind, sizes, offset, name CRC, contents and path where known",
     1,
     2,
     {"--json"},
     {},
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
     "<pack> <dir> [--names <tree>|<names-file>] [--force]",
     "the files by name where known, else unnamed/<number>.<kind>",
     2,
     2,
     {"--force"},
     {"--names"},
     RunExtract},
    {"replace",
     "<pack> <name> <file> [--force] [--wait]",
     "new contents for one file; every entry keeps its index",
     3,
     3,
     {"--force", "--wait"},
     {},
     RunReplace},
    {"add",
     "<pack> <name> <file> [--compress] [--force] [--wait]",
     "a new file (later entries are renumbered)",
     3,
     3,
     {"--compress", "--force", "--wait"},
     {},
     RunAdd},
    {"remove",
     "<pack> <name> [--force] [--wait]",
     "a file or folder (later entries are renumbered)",
     2,
     2,
     {"--force", "--wait"},
     {},
     RunRemove},
    {"compact",
     "<pack> [--force] [--wait]",
     "rewrite the pack without dead space; every entry keeps its index",
     1,
     1,
     {"--force", "--wait"},
     {},
     RunCompact},
};

void PrintUsage(std::FILE* out) {
  std::fputs("Usage:\n", out);
  for (const CommandSpec& command : kCommands) {
    std::fprintf(out, "  pakforge %.*s %.*s\n", static_cast<int>(command.name.size()), command.name.data(),
                 static_cast<int>(command.usage.size()), command.usage.data());
  }
  std::fputs("  pakforge --help | --version\n", out);
}

void PrintHelp() {
  std::puts("pakforge: builds, checks and lists the packs of Duskrun 2.\n");
  PrintUsage(stdout);
  std::puts("\nCommands:");
  for (const CommandSpec& command : kCommands) {
    std::printf("  %-8.*s %.*s\n", static_cast<int>(command.name.size()), command.name.data(),
                static_cast<int>(command.summary.size()), command.summary.data());
  }
  std::puts(
      "\nNames are hashed as Windows-1252 bytes (the game's code page) on every system; a name\n"
      "that Windows-1252 cannot hold is refused. Names files are UTF-8, one path per line.\n"
      "\nEdits (replace, add, remove, compact) lock the pack: a second pakforge fails, or waits with\n"
      "--wait. A pack the game would refuse is left as it is; --force writes what is sound and says\n"
      "what it dropped.\n"
      "\nExit status: 0 success; 1 the command failed or verify found a problem; 2 usage error.");
}

int UsageError(const std::string& reason) {
  std::fprintf(stderr, "pakforge: %s\n", reason.c_str());
  PrintUsage(stderr);
  return kExitUsage;
}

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

std::span<const CommandSpec> Commands() { return kCommands; }

int Fail(const std::string& error) {
  std::fprintf(stderr, "pakforge: %s\n", error.c_str());
  return kExitFailure;
}

int ReportDamage(const std::filesystem::path& pack, std::span<const uint8_t> bytes) {
  const std::vector<packformat::VerifyProblem> problems = packformat::FindMountProblems(bytes, bytes.size());
  if (problems.empty()) return kExitSuccess;
  static_cast<void>(std::fflush(stdout));  // what was shown comes first
  return Fail(packformat::DescribeDamage(PathToUtf8(pack), problems));
}

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string PathToUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

int RunPakforge(std::span<const std::string> arguments) {
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    PrintHelp();
    return kExitSuccess;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    std::printf("pakforge %s\n", PAKFORGE_VERSION);
    return kExitSuccess;
  }
  if (arguments.empty()) return UsageError("no command given");
  const CommandSpec* command = nullptr;
  for (const CommandSpec& candidate : kCommands) {
    if (candidate.name == arguments[0]) command = &candidate;
  }
  if (command == nullptr) return UsageError("unknown command '" + arguments[0] + "'");

  Invocation invocation;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help") {
      PrintHelp();
      return kExitSuccess;
    }
    if (!argument.starts_with("--")) {
      invocation.operands.push_back(argument);
    } else if (Contains(command->flags, argument)) {
      invocation.options[argument] = "";
    } else if (Contains(command->valueOptions, argument)) {
      if (i + 1 == arguments.size()) return UsageError(argument + " needs a value");
      invocation.options[argument] = arguments[++i];
    } else {
      return UsageError("'" + std::string(command->name) + "' takes no option " + argument);
    }
  }
  const size_t count = invocation.operands.size();
  if (count < command->minOperands || count > command->maxOperands) {
    return UsageError("wrong number of operands for '" + std::string(command->name) + "'");
  }
  return command->run(invocation);
}

}  // namespace pakforge
