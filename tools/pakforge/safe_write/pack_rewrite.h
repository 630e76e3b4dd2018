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
#include "tools/pakforge/safe_write/edit_context.h"

namespace pakforge {

// What add and remove print after they changed the pack.
inline constexpr const char* kNumberingChanged =
    "note: entries after the change moved to other indices: numbered files from pakmill /E of the old pack "
    "no longer match it; expand it again";

// What an edit says when the pack changed under it (pakmill /P takes no lock).
inline constexpr const char* kPackChanged =
    "the pack changed while pakforge worked (pakmill /P?): nothing written";

// How an edit runs.
struct RewriteOptions {
  bool force = false;        // --force: salvage a damaged pack, writing what is sound
  bool wait = false;         // --wait: wait for another pakforge's lock instead of failing
  bool compactOnly = false;  // compact: a pack without dead space is left as it is
  bool dryRun = false;       // --dry-run: plan and say what would change, write nothing
};

// Locks the pack at packPath, removes temporary files an earlier killed run
// left beside it, plans a compact, lets edit change the plan, and writes the
// result over the pack, through context's files. Prints "<pack>: N entries,
// B bytes (was A bytes)" and returns the exit status; errors name the pack.
int RewritePack(const EditContext& context, const std::filesystem::path& packPath,
                const RewriteOptions& options,
                const std::function<bool(packformat::EditPlan& plan, std::string& error)>& edit);

}  // namespace pakforge
