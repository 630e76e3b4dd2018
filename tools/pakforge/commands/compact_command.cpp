// pakforge compact <pack>
#include "tools/pakforge/cli/command_row.h"
#include "tools/pakforge/commands/edit_options.h"
#include "tools/pakforge/output/path_text.h"
#include "tools/pakforge/safe_write/pack_rewrite.h"

namespace pakforge {

int RunCompact(const Invocation& invocation) {
  RewriteOptions options = EditOptionsOf(invocation);
  // The shared flags fill in only force, wait and dryRun, so this one is set by hand before the
  // options are passed on.
  options.compactOnly = true;
  // The callback leaves the plan as it got it and returns true, since false would stop the rewrite
  // as a failed edit.
  return RewritePack(invocation.context, PathFromUtf8(invocation.operands[0]), options,
                     [](packformat::EditPlan&, std::string&) { return true; });
}

// RunCompact reads operands[0] unchecked and relies on this minimum of one.
extern const CommandRow kCompactCommand{
    .name = "compact",
    .usage = "<pack> [--force] [--wait] [--dry-run]",
    .summary = "rewrite the pack without dead space; every entry keeps its index",
    .minOperands = 1,
    .maxOperands = 1,
    .flags = {"--force", "--wait", "--dry-run"},
    .valueOptions = {},
    .options = PAKFORGE_EDIT_OPTIONS,
    .example = "pakforge compact scene.pak",
    .run = RunCompact,
};

}  // namespace pakforge
