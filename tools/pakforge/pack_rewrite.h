// The edit commands' common road: lock the pack, plan the edit on its
// directory, then write the new pack through a temporary file that replaces
// the old one only when it is complete and the old one is still the file that
// was read.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "packtools/pack_edit.h"
#include "tools/pakforge/command_table.h"

namespace pakforge {

// What add and remove print after they changed the pack.
inline constexpr const char* kNumberingChanged =
    "note: entries after the change moved to other indices: numbered files from pakmill /E of the old pack "
    "no longer match it; expand it again";

// What an edit says when the pack changed under it (pakmill /P takes no lock).
inline constexpr const char* kPackChanged =
    "the pack changed while pakforge worked (pakmill /P?): nothing written";

// The options every edit takes: --force (salvage a damaged pack), --wait
// (wait for another pakforge's lock instead of failing) and --dry-run.
struct RewriteOptions {
  bool force = false;
  bool wait = false;
  bool compactOnly = false;  // compact: a pack without dead space is left as it is
  bool dryRun = false;       // --dry-run: plan and say what would change, write nothing
};
RewriteOptions EditOptionsOf(const Invocation& invocation);

// Locks the pack at packPath, removes temporary files an earlier killed run
// left beside it, plans a compact, lets edit change the plan, and writes the
// result over the pack. Prints "<pack>: N entries, B bytes (was A bytes)" and
// returns the exit status; errors name the pack.
// The moment after an edit wrote its new pack and before it checks the old one
// and renames it. Nothing runs there in pakforge; a test program
// (pakforge_race_main.cpp) puts another tool's edit or a signal there.
void SetBeforeRename(std::function<void()> hook);

int RewritePack(const std::filesystem::path& packPath, const RewriteOptions& options,
                const std::function<bool(packformat::EditPlan& plan, std::string& error)>& edit);

// A name operand (UTF-8) as the Windows-1252 bytes it is hashed as; false with
// a message naming it when Windows-1252 cannot hold it.
bool PackNameFromUtf8(const std::string& utf8, std::string& name, std::string& error);

// The name (operand 1, as Windows-1252) and the contents of the file
// (operand 2) that replace and add put into the pack; kExitSuccess, or the
// status of the message printed.
int ReadNameAndFile(const Invocation& invocation, std::string& name, std::vector<uint8_t>& contents);

}  // namespace pakforge
