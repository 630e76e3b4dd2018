// pakforge add <pack> [<name-in-pack>] <path>... [--compress] [--dry-run]
//
// Adds files and folders (with everything below them). The first operand
// after the pack, when it is no file or folder on disk, is a name in the pack:
// followed by one file, that file's name (add scene.pak data/new.txt new.txt);
// otherwise the folder the paths go below. Without it, each path goes to the
// pack's root under its own name. A name the pack already holds is refused (update
// replaces files); nothing is written unless every file can be added. Below a
// folder, the system's junk and --exclude are left out (tree_filter.h).
#include <algorithm>
#include <system_error>

#include "packformat/name_encoding.h"
#include "packtools/pack_edit.h"
#include "packtools/pack_size_limit.h"
#include "packtools/pack_writer.h"
#include "tools/pakforge/cli/command_row.h"
#include "tools/pakforge/commands/edit_options.h"
#include "tools/pakforge/content/tree_files.h"
#include "tools/pakforge/output/amount_text.h"
#include "tools/pakforge/output/messages.h"
#include "tools/pakforge/output/path_text.h"
#include "tools/pakforge/output/verbosity.h"
#include "tools/pakforge/safe_write/pack_rewrite.h"

namespace pakforge {
namespace {

namespace fs = std::filesystem;

// Refuses, before a file is read, an add of files stored as they are that
// would take the pack past the format's limit; a compressed add is only known
// to pass it as it is written.
bool CheckPackFits(const packformat::EditPlan& plan, const std::vector<TreeFile>& files, std::string& error) {
  std::vector<std::string> names;
  uint64_t bytes = 0;
  for (const TreeFile& file : files) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(file.source, ec);
    bytes += ec ? 0 : size;
    names.push_back(file.name);
  }
  const uint64_t length = packformat::LengthAfterAdding(plan, names, bytes);
  if (length <= packformat::kLargestPack) return true;
  error = packformat::PackTooLarge(length) + "; nothing written";
  return false;
}

// The files to add, with their names in the pack.
bool FilesToAdd(const std::vector<std::string>& operands, const TreeFilter& filter,
                std::vector<TreeFile>& files, std::string& error) {
  std::error_code ec;
  // Of two operands or more, a first that is nothing on disk is a name in the
  // pack: with one file after it, that file's name; otherwise the folder the
  // paths go below. A first operand that exists is a path like the others,
  // unless it is the very file after it (on Windows "A.txt" finds a.txt).
  const bool sameFile =
      operands.size() == 2 && fs::equivalent(PathFromUtf8(operands[0]), PathFromUtf8(operands[1]), ec);
  const bool named = operands.size() >= 2 && (sameFile || !fs::exists(PathFromUtf8(operands[0]), ec));
  const bool nameAndFile =
      named && operands.size() == 2 && fs::is_regular_file(PathFromUtf8(operands[1]), ec);
  std::string destination;
  // A name typed for the pack reads '\' as a folder separator, as every name
  // operand does (a modder on Windows types data\new.txt); a file's own name
  // on disk keeps it, and is refused below as build refuses it.
  std::string typed = operands[0];
  std::replace(typed.begin(), typed.end(), '\\', '/');
  if (named && !NewEntryNameFromUtf8(typed, destination, error)) return false;
  const size_t first = named ? 1 : 0;
  for (size_t i = first; i < operands.size(); ++i) {
    const fs::path path = PathFromUtf8(operands[i]);
    std::string name;
    if (nameAndFile) {
      name = destination;  // one file: the name given is its own
    } else {
      const fs::path base = (path.filename().empty() ? path.parent_path() : path).filename();
      if (!NewEntryNameFromUtf8(PathToUtf8(base), name, error)) return false;
      if (!destination.empty()) name.insert(0, destination + "/");
    }
    if (!CollectTreeFiles(path, name, filter, files, error)) return false;
  }
  return true;
}

}  // namespace

int RunAdd(const Invocation& invocation) {
  const std::vector<std::string> operands(invocation.operands.begin() + 1, invocation.operands.end());
  std::vector<TreeFile> files;
  std::string error;
  TreeFilter filter;
  if (!TreeFilter::FromInvocation(invocation, filter, error) || !FilesToAdd(operands, filter, files, error))
    return Fail(error);
  const bool compress = invocation.Has("--compress");
  const RewriteOptions options = EditOptionsOf(invocation);
  uint64_t bytes = 0;
  const int status =
      RewritePack(invocation.context, PathFromUtf8(invocation.operands[0]), options,
                  [&](packformat::EditPlan& plan, std::string& planError) {
                    if (!compress && !CheckPackFits(plan, files, planError)) return false;
                    for (const TreeFile& file : files) {
                      std::vector<uint8_t> contents;
                      if (!packformat::ReadFileBytes(file.source, contents, planError)) return false;
                      bytes += contents.size();
                      Detail("add %s (%s)\n", packformat::Windows1252ToUtf8(file.name).c_str(),
                             SizeText(contents.size()).c_str());
                      if (!packformat::PlanAdd(plan, file.name, std::move(contents), compress, planError)) {
                        return false;
                      }
                    }
                    return true;
                  });
  if (status != kExitSuccess) return status;
  Summary("%s %s, %s\n", options.dryRun ? "would add" : "added",
          Counted(files.size(), "file", "files").c_str(), SizeText(bytes).c_str());
  if (!options.dryRun) Summary("%s\n", kNumberingChanged);
  return kExitSuccess;
}

extern const CommandRow kAddCommand{
    .name = "add",
    .usage =
        "<pack> [<name-in-pack>] <path>... [--compress] [--exclude <pattern>|@<file>] [--force] [--wait] "
        "[--dry-run]",
    .summary = "files and folders (later entries are renumbered)",
    .minOperands = 2,
    .maxOperands = kAnyNumber,
    .flags = {"--compress", "--force", "--wait", "--dry-run"},
    .valueOptions = {"--exclude"},
    .options =
        "  <name-in-pack>  a first operand that is nothing on disk: with one file after it, that\n"
        "                  file's name in the pack; with a folder or more paths, the folder they\n"
        "                  go below; without it, each path goes to the root by its own name\n"
        "  --compress      store the new files as LZO1X where that is smaller\n" PAKFORGE_EXCLUDE_OPTION
            PAKFORGE_EDIT_OPTIONS,
    .example =
        "pakforge add scene.pak data/extra.txt extra.txt\npakforge add scene.pak data new-folder other.txt",
    .run = RunAdd,
};

}  // namespace pakforge
