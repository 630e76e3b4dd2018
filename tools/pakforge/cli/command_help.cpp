#include "tools/pakforge/command_help.h"

namespace pakforge {
namespace {

// The options of every edit.
#define PAKFORGE_EDIT_OPTIONS                                                           \
  "  --force    salvage a damaged pack: write what is sound and say what was dropped\n" \
  "  --wait     wait for another pakforge's lock on the pack instead of failing\n"      \
  "  --dry-run  say what would change, write nothing\n"

// The files of a tree that build, add and update leave out.
#define PAKFORGE_EXCLUDE_OPTION                                                                        \
  "  --exclude <pattern>|@<file>  leave out the files a pattern (or each line of the file) matches;\n" \
  "                               Thumbs.db, desktop.ini, .DS_Store and *~ are always left out\n"

const CommandHelp kHelps[] = {
    {"build", "  --compress  store each file as LZO1X where that is smaller\n" PAKFORGE_EXCLUDE_OPTION,
     "pakforge build mytree mymod.pak --compress"},
    {"verify", "  --json  one JSON object: what was checked and every problem found\n",
     "pakforge verify scene.pak"},
    {"list",
     "  <pattern>                    names (*, ?, ** across folders) or #numbers to list; a lone\n"
     "                               operand that is a file or folder on disk is read as names\n"
     "  --names <tree>|<names-file>  paths to show beside the entries they name\n"
     "  --long                       also numbered file, stored size, offset, name CRC, data sum, contents\n"
     "  --json                       one JSON object per entry\n",
     "pakforge list scene.pak\npakforge list art.pak textures/*.tga --names names.txt --long"},
    {"names",
     "  <tree>|<names-file>|<file>  more sources of names: a tree, a names file, or any file\n"
     "                              (the game's executable holds many)\n"
     "  --out <names-file>          write the names found, one per line, UTF-8\n",
     "pakforge names scene.pak Duskrun2.exe --out names.txt"},
    {"extract",
     "  <pattern>                    names (*, ?, ** across folders) or #numbers to extract\n"
     "  --names <tree>|<names-file>  write files by these names; without it, by the names the pack\n"
     "                               gives back by itself; the others go to unnamed/\n"
     "                               (patterns match given names and names found in the pack's\n"
     "                               files, never a guess)\n"
     "  --force                      overwrite files that exist\n"
     "  --no-check                   write files whose bytes do not match their data sum too\n",
     "pakforge extract scene.pak out --names names.txt\npakforge extract art.pak out textures/*.tga"},
    {"replace", PAKFORGE_EDIT_OPTIONS, "pakforge replace scene.pak data/scene.txt my-scene.txt"},
    {"add",
     "  <name-in-pack>  with one file after it: that file's name in the pack; with folders or\n"
     "                  more paths (when it is nothing on disk): the folder they go below;\n"
     "                  without it, each path goes to the root by its own name\n"
     "  --compress      store the new files as LZO1X where that is smaller\n" PAKFORGE_EXCLUDE_OPTION
         PAKFORGE_EDIT_OPTIONS,
     "pakforge add scene.pak data/extra.txt extra.txt\npakforge add scene.pak data new-folder other.txt"},
    {"update",
     "  --delete    also remove every entry no file or folder of the tree names\n"
     "  --newer     take only the files written after the pack (a replace made since stays)\n"
     "  --compress  store the added files as LZO1X where that is smaller\n"
     "  unnamed/<number>.<kind>, as extract writes it, stands for the entry of that "
     "number\n" PAKFORGE_EXCLUDE_OPTION PAKFORGE_EDIT_OPTIONS,
     "pakforge update scene.pak scene-tree --dry-run"},
    {"remove",
     "  <name|pattern>               names, patterns (*, ?, **) or #numbers of the entries to remove\n"
     "  -r                           remove a chosen folder with everything below it\n"
     "  --names <tree>|<names-file>  names for patterns to match (else the names found in the pack's\n"
     "                               own files; never a guess)\n" PAKFORGE_EDIT_OPTIONS,
     "pakforge remove scene.pak data/extra.txt\npakforge remove scene.pak -r data"},
    {"compact", PAKFORGE_EDIT_OPTIONS, "pakforge compact scene.pak"},
    {"cat",
     "  <name>                       a name, a pattern (*, ?, ** across folders) or #number\n"
     "  --names <tree>|<names-file>  names for patterns to match (plain names need none)\n"
     "  --no-check                   write files whose bytes do not match their data sum too\n",
     "pakforge cat scene.pak data/scene.txt > scene.txt\npakforge cat scene.pak '#2'"},
    {"diff",
     "  <tree>|<names-file>  names to show beside the entry numbers\n"
     "  --json               one JSON object: added, removed and changed entries\n",
     "pakforge diff scene.pak scene-patched.pak names.txt"},
    {"numbered", "", "pakforge numbered scene.pak mytree mod\npakmill /P scene.pak mod"},
    {"help", "", "pakforge help extract"},
};

}  // namespace

std::span<const CommandHelp> CommandHelps() { return kHelps; }

const CommandHelp* FindCommandHelp(std::string_view name) {
  for (const CommandHelp& help : kHelps) {
    if (help.name == name) return &help;
  }
  return nullptr;
}

void PrintCommandHelp(const CommandSpec& command, std::FILE* out) {
  std::fprintf(out, "Usage: pakforge %.*s %.*s\n\n%.*s\n", static_cast<int>(command.name.size()),
               command.name.data(), static_cast<int>(command.usage.size()), command.usage.data(),
               static_cast<int>(command.summary.size()), command.summary.data());
  const CommandHelp* help = FindCommandHelp(command.name);
  if (help == nullptr) return;
  if (!help->options.empty()) {
    std::fprintf(out, "\nOptions:\n%.*s", static_cast<int>(help->options.size()), help->options.data());
  }
  std::fprintf(out, "\nExample:\n");
  std::string_view example = help->example;
  while (!example.empty()) {
    const size_t end = example.find('\n');
    const std::string_view line = example.substr(0, end);
    std::fprintf(out, "  %.*s\n", static_cast<int>(line.size()), line.data());
    example = end == std::string_view::npos ? std::string_view{} : example.substr(end + 1);
  }
}

}  // namespace pakforge
