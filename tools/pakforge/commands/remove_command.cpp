// pakforge remove <pack> <name|pattern>... [-r] [--names <tree>|<names-file>] [--dry-run]
//
// Removes the chosen files; a folder only with -r, and then with everything
// below it. Plain names need no names file; a pattern matches the names given
// with --names, or else the ones found in the pack's own files, never a name
// that chance or derivation gave (known_names.h). Every pattern must choose
// something, or nothing is written.
#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "packformat/name_encoding.h"
#include "packformat/pack_tree.h"
#include "packtools/mapped_file.h"
#include "packtools/pack_listing.h"
#include "tools/pakforge/cli/command_row.h"
#include "tools/pakforge/commands/edit_options.h"
#include "tools/pakforge/names/entry_pattern.h"
#include "tools/pakforge/names/known_names.h"
#include "tools/pakforge/output/amount_text.h"
#include "tools/pakforge/output/messages.h"
#include "tools/pakforge/output/path_text.h"
#include "tools/pakforge/output/verbosity.h"
#include "tools/pakforge/safe_write/pack_rewrite.h"

namespace pakforge {
namespace {

using packformat::PackEntry;

// Filled while the edit is planned and printed once RewritePack has succeeded. bytes adds up
// unpacked sizes, so for compressed files it is more than the space they took in the pack.
struct Removed {
  uint64_t files = 0;
  uint64_t folders = 0;
  uint64_t bytes = 0;
};

// A folder chosen by a pattern itself, not through its parent.
bool ChosenFolderWithoutParent(std::span<const PackEntry> entries, const std::vector<bool>& chosen,
                               uint32_t& folder) {
  // Entry 0 is never considered, here or in the removal loop. An entry with kNoEntry as its parent
  // counts as chosen by itself, and that test must come first because kNoEntry is no index into
  // chosen.
  const std::vector<uint32_t> parents = ParentsOf(entries);
  for (uint32_t i = 1; i < entries.size(); ++i) {
    // A chosen folder below another chosen folder is passed over, so the message names the top
    // one: with data and data/sub both chosen, data is reported.
    if (chosen[i] && IsDirectory(entries[i]) && (parents[i] == packformat::kNoEntry || !chosen[parents[i]])) {
      folder = i;
      return true;
    }
  }
  return false;
}

// Names are kept as Windows-1252 and shown as UTF-8. An entry whose name is empty or beyond the
// end of names is shown by its number in hexadecimal, so entry 26 becomes #1a. The longest such
// text is # and eight digits, which fits the buffer with its terminator.
std::string Shown(uint32_t index, const std::vector<std::string>& names) {
  if (index < names.size() && !names[index].empty()) return packformat::Windows1252ToUtf8(names[index]);
  char number[12];
  std::snprintf(number, sizeof number, "#%" PRIx32, index);
  return number;
}

}  // namespace

// The entries are chosen inside the callback, against the plan RewritePack hands over, because
// indexes mean something only for that list. Every refusal there sets planError and returns false
// before the plan is altered. The tallies are captured by reference so that the summary can use
// them afterwards.
int RunRemove(const Invocation& invocation) {
  const std::filesystem::path packPath = PathFromUtf8(invocation.operands[0]);
  std::vector<EntryPattern> patterns;
  std::string error;
  // Operand 0 is the pack, so the patterns start at operand 1. They are parsed before the pack is
  // opened, and SelectEntries later gets the same subspan, so that patterns[i] and its text stay
  // in step.
  if (!ParsePatterns(std::span(invocation.operands).subspan(1), patterns, error)) return Fail(error);
  const RewriteOptions options = EditOptionsOf(invocation);
  Removed removed;
  const int status = RewritePack(
      invocation.context, packPath, options, [&](packformat::EditPlan& plan, std::string& planError) {
        // The mapping, the names and the choice live only as long as the callback; nothing that
        // outlasts it may point into them.
        packformat::MappedFile pack;
        KnownNames known;
        EntryChoice choice;
        NameRequest request{.patterns = patterns};
        if (const std::string* source = invocation.Value("--names"))
          request.namesSource = PathFromUtf8(*source);
        // The order matters: the names are loaded from the open pack, and the selection needs the
        // names. Since || stops at the first failure, unmatched can hold something only when
        // SelectEntries itself failed, and only then is the ending about nothing written added.
        if (!pack.Open(packPath, planError) ||
            !LoadKnownNames(pack, plan.entries, request, known, planError) ||
            !SelectEntries(patterns, std::span(invocation.operands).subspan(1), plan.entries, known,
                           PathToUtf8(packPath), choice, planError)) {
          if (!choice.unmatched.empty()) planError += "; nothing written";
          return false;
        }
        const std::vector<std::string>& names = known.paths;
        // A pattern matched what is known; say what it could not see.
        const bool wildcard = std::any_of(patterns.begin(), patterns.end(), [](const EntryPattern& p) {
          // A literal name or a #number does not depend on which names are known, so only the
          // other patterns call for the note below.
          return !p.IsLiteral() && !p.IsNumber();
        });
        // This is a note and not a failure: the removal goes on with the entries that were chosen.
        // It goes to stderr, apart from the command's results.
        if (const size_t unnamed = CountUnmatchable(known); wildcard && unnamed != 0) {
          std::fprintf(
              stderr,
              "pakforge: note: %zu entries have no known name: no pattern chose them, none is removed\n",
              unnamed);
        }
        uint32_t folder = 0;
        // Tested before the loop below, so that a refused folder leaves no remove lines in the
        // output and no counts.
        if (!invocation.Has("-r") && ChosenFolderWithoutParent(plan.entries, choice.chosen, folder)) {
          planError = Shown(folder, names) + " is a folder: give -r to remove it with everything below it";
          return false;
        }
        // Listing and counting must come before PlanRemoveEntries: removal renumbers the later
        // entries, while choice.chosen and names are both indexed by the old numbers.
        for (uint32_t i = 1; i < plan.entries.size(); ++i) {
          if (!choice.chosen[i]) continue;
          const PackEntry& entry = plan.entries[i];
          Detail("remove %s\n", Shown(i, names).c_str());
          if (IsDirectory(entry)) {
            ++removed.folders;
          } else {
            ++removed.files;
            removed.bytes += entry.unpackedSize;
          }
        }
        packformat::PlanRemoveEntries(plan, choice.chosen);
        return true;
      });
  if (status != kExitSuccess) return status;
  Summary("%s %s and %s, %s\n", options.dryRun ? "would remove" : "removed",
          Counted(removed.files, "file", "files").c_str(),
          Counted(removed.folders, "folder", "folders").c_str(), SizeText(removed.bytes).c_str());
  // A dry run leaves the pack's numbering as it was, so the note would be untrue there.
  if (!options.dryRun) Summary("%s\n", kNumberingChanged);
  return kExitSuccess;
}

// minOperands guarantees the pack and at least one pattern, which RunRemove relies on when it
// reads operand 0 and takes the rest without checking the count.
extern const CommandRow kRemoveCommand{
    .name = "remove",
    .usage = "<pack> <name|pattern>... [-r] [--names <tree>|<names-file>] [--force] [--wait] [--dry-run]",
    .summary = "files, and folders with -r (later entries are renumbered)",
    .minOperands = 2,
    .maxOperands = kAnyNumber,
    .flags = {"-r", "--force", "--wait", "--dry-run"},
    .valueOptions = {"--names"},
    .options =
        "  <name|pattern>               names, patterns (*, ?, **) or #numbers of the entries to remove\n"
        "  -r                           remove a chosen folder with everything below it\n"
        "  --names <tree>|<names-file>  names for patterns to match (else the names found in the pack's\n"
        "                               own files; never a guess)\n" PAKFORGE_EDIT_OPTIONS,
    .example = "pakforge remove scene.pak data/extra.txt\npakforge remove scene.pak -r data",
    .run = RunRemove,
};

}  // namespace pakforge
