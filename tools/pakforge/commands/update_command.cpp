// pakforge update <pack> <tree> [--delete] [--newer] [--exclude <pattern>|@<file>] [--compress] [--dry-run]
//
// Brings the pack in line with a tree in one rewrite: every file whose
// contents differ gets the tree's (keeping its index and its way of storing),
// every file the pack lacks is added (compressed with --compress), and with
// --delete every entry no file or folder of the tree names is removed. When
// nothing is added or removed, every entry keeps its index. A file under
// unnamed/ as extract writes it (unnamed/<number>.<kind>) stands for the
// entry of that number. The system's junk and --exclude are left out; with
// --newer, so is every file not written after the pack (a replace made since
// the tree was extracted stays).
#include <algorithm>
#include <optional>
#include <system_error>

#include "packformat/checksums.h"
#include "packformat/name_encoding.h"
#include "packformat/pack_tree.h"
#include "packtools/mapped_file.h"
#include "packtools/pack_writer.h"
#include "tools/pakforge/cli/command_row.h"
#include "tools/pakforge/commands/edit_options.h"
#include "tools/pakforge/content/tree_file_compare.h"
#include "tools/pakforge/content/tree_filter.h"
#include "tools/pakforge/names/entry_pattern.h"
#include "tools/pakforge/names/tree_entry.h"
#include "tools/pakforge/output/amount_text.h"
#include "tools/pakforge/output/messages.h"
#include "tools/pakforge/output/path_text.h"
#include "tools/pakforge/output/verbosity.h"
#include "tools/pakforge/safe_write/pack_rewrite.h"
#include "tools/pakforge/safe_write/replace_file.h"

namespace pakforge {
namespace {

namespace fs = std::filesystem;
using packformat::PackEntry;

// A file of the tree that the pack lacks or holds other contents of.
struct ChangedFile {
  std::string name;  // in the pack (unnamed/<number>.<kind> for an entry extract could not name)
  uint32_t index;    // the entry it replaces; kNoEntry for one to add
  fs::path source;
  uint64_t size;
};

struct Changes {
  std::vector<ChangedFile> replaced;
  std::vector<ChangedFile> added;
  std::vector<bool> reached;  // the entries a path of the tree names, and their folders
  size_t unchanged = 0;
  size_t removed = 0;
  size_t older = 0;  // files --newer passed over
};

// Marks index and every folder above it.
void MarkWithAncestors(const std::vector<uint32_t>& parent, uint32_t index, std::vector<bool>& reached) {
  for (uint32_t at = index; at != packformat::kNoEntry && !reached[at]; at = parent[at]) reached[at] = true;
}

// Compares the tree with the plan's entries (their bytes read from the pack);
// only the files that differ are read into memory.
// Which files of the tree update takes: not the filter's, and with --newer
// only those written after the pack.
struct TreeChoice {
  TreeFilter filter;
  std::optional<fs::file_time_type> newerThan;
};

bool FindChanges(const fs::path& tree, const TreeChoice& choice, const packformat::MappedFile& pack,
                 const packformat::EditPlan& plan, Changes& changes, std::string& error) {
  std::vector<packformat::PackItem> items;
  std::vector<fs::path> sources;
  if (!packformat::ListTree(tree, items, error, packformat::SystemPathKinds(), &sources)) return false;
  choice.filter.Apply(items, &sources);
  changes.reached.assign(plan.entries.size(), false);
  const std::vector<uint32_t> parents = ParentsOf(plan.entries);
  changes.reached[0] = true;
  std::vector<uint8_t> decoded;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string& name = items[i].path;
    if (items[i].isDirectory && IsUnnamedFolder(plan.entries, name)) continue;
    const uint32_t index = FindTreeEntry(plan.entries, name);
    if (index != packformat::kNoEntry && IsDirectory(plan.entries[index]) != items[i].isDirectory) {
      error = packformat::Windows1252ToUtf8(name) + " is a " + (items[i].isDirectory ? "folder" : "file") +
              " in the tree and a " + (items[i].isDirectory ? "file" : "folder") + " in the pack";
      return false;
    }
    if (index != packformat::kNoEntry) MarkWithAncestors(parents, index, changes.reached);
    if (items[i].isDirectory) continue;
    if (choice.newerThan) {
      std::error_code ec;
      const fs::file_time_type written = fs::last_write_time(sources[i], ec);
      if (!ec && written <= *choice.newerThan) {
        ++changes.older;
        continue;
      }
    }
    if (index == packformat::kNoEntry) {
      std::error_code ec;
      const uint64_t size = fs::file_size(sources[i], ec);
      if (ec) {
        error = PathToUtf8(sources[i]) + ": " + ec.message();
        return false;
      }
      changes.added.push_back({name, packformat::kNoEntry, sources[i], size});
      continue;
    }
    const PackEntry& entry = plan.entries[index];
    uint64_t size = 0;
    bool same = false;
    if (!TreeFileMatchesEntry(sources[i], pack.bytes(), entry, decoded, size, same, error)) return false;
    pack.Release(entry.dataOffset, packformat::BytesReadFrom(entry));
    if (same) {
      ++changes.unchanged;
    } else {
      changes.replaced.push_back({name, index, sources[i], size});
    }
  }
  return true;
}

}  // namespace

int RunUpdate(const Invocation& invocation) {
  const fs::path packPath = PathFromUtf8(invocation.operands[0]);
  const fs::path tree = PathFromUtf8(invocation.operands[1]);
  const RewriteOptions options = EditOptionsOf(invocation);
  const bool compress = invocation.Has("--compress");
  Changes changes;
  TreeChoice choice;
  std::string error;
  if (!TreeFilter::FromInvocation(invocation, choice.filter, error)) return Fail(error);
  if (invocation.Has("--newer")) {
    std::error_code ec;
    choice.newerThan = fs::last_write_time(packPath, ec);
    if (ec) return Fail(PathError(packPath, ec.message()));
  }
  const int status = RewritePack(
      invocation.context, packPath, options, [&](packformat::EditPlan& plan, std::string& planError) {
        packformat::MappedFile pack;
        if (!pack.Open(packPath, planError) || !FindChanges(tree, choice, pack, plan, changes, planError))
          return false;
        // One file in memory at a time: each goes on to the plan's stage file.
        std::vector<uint8_t> contents;
        for (const ChangedFile& file : changes.replaced) {
          Detail("replace %s (%s)\n", packformat::Windows1252ToUtf8(file.name).c_str(),
                 SizeText(file.size).c_str());
          if (!packformat::ReadFileBytes(file.source, contents, planError) ||
              !packformat::PlanReplaceAt(plan, file.index, std::move(contents), planError)) {
            return false;
          }
        }
        if (invocation.Has("--delete")) {
          std::vector<bool> gone(plan.entries.size(), false);
          for (uint32_t i = 1; i < plan.entries.size(); ++i) {
            gone[i] = !changes.reached[i];
            if (gone[i]) Detail("remove #%x\n", i);
          }
          const size_t before = plan.entries.size();
          packformat::PlanRemoveEntries(plan, gone);
          changes.removed = before - plan.entries.size();
        }
        for (const ChangedFile& file : changes.added) {
          Detail("add %s (%s)\n", packformat::Windows1252ToUtf8(file.name).c_str(),
                 SizeText(file.size).c_str());
          if (!packformat::ReadFileBytes(file.source, contents, planError) ||
              !packformat::PlanAdd(plan, file.name, std::move(contents), compress, planError)) {
            return false;
          }
        }
        plan.nothingToChange = changes.replaced.empty() && changes.added.empty() && changes.removed == 0;
        return true;
      });
  if (status != kExitSuccess) return status;
  Summary("%s %zu changed, %zu added, %zu removed, %zu unchanged\n",
          options.dryRun ? "would update:" : "updated:", changes.replaced.size(), changes.added.size(),
          changes.removed, changes.unchanged);
  if (changes.older != 0) Summary("--newer: %zu files not newer than the pack left out\n", changes.older);
  if (!options.dryRun && changes.added.size() + changes.removed > 0) Summary("%s\n", kNumberingChanged);
  return kExitSuccess;
}

extern const CommandRow kUpdateCommand{
    .name = "update",
    .usage =
        "<pack> <tree> [--delete] [--newer] [--exclude <pattern>|@<file>] [--compress] [--force] [--wait] "
        "[--dry-run]",
    .summary = "every changed file of the tree replaced and every new one added, in one rewrite",
    .minOperands = 2,
    .maxOperands = 2,
    .flags = {"--delete", "--newer", "--compress", "--force", "--wait", "--dry-run"},
    .valueOptions = {"--exclude"},
    .options =
        "  --delete    also remove every entry no file or folder of the tree names\n"
        "  --newer     take only the files written after the pack (a replace made since stays)\n"
        "  --compress  store the added files as LZO1X where that is smaller\n"
        "  unnamed/<number>.<kind>, as extract writes it, stands for the entry of that "
        "number\n" PAKFORGE_EXCLUDE_OPTION PAKFORGE_EDIT_OPTIONS,
    .example = "pakforge update scene.pak scene-tree --dry-run",
    .run = RunUpdate,
};

}  // namespace pakforge
