// pakforge replace <pack> <name> <file>
#include "tools/pakforge/cli/command_row.h"
#include "tools/pakforge/commands/edit_options.h"
#include "tools/pakforge/output/messages.h"
#include "tools/pakforge/output/path_text.h"
#include "tools/pakforge/safe_write/pack_rewrite.h"

namespace pakforge {

// The new contents are read before the rewrite starts, so a file that cannot be read ends the
// command with its own status and RewritePack is never called.
int RunReplace(const Invocation& invocation) {
  std::string name;
  std::vector<uint8_t> contents;
  if (const int status = ReadNameAndFile(invocation, name, contents); status != kExitSuccess) return status;
  return RewritePack(invocation.context, PathFromUtf8(invocation.operands[0]), EditOptionsOf(invocation),
                     [&](packformat::EditPlan& plan, std::string& planError) {
                       // The contents are moved into the plan, so the callback can supply them
                       // only once. A false return leaves the reason in planError.
                       return packformat::PlanReplace(plan, name, std::move(contents), planError);
                     });
}

// Exactly three operands, since they are told apart by position alone.
extern const CommandRow kReplaceCommand{
    .name = "replace",
    .usage = "<pack> <name> <file> [--force] [--wait] [--dry-run]",
    .summary = "new contents for one file; every entry keeps its index",
    .minOperands = 3,
    .maxOperands = 3,
    .flags = {"--force", "--wait", "--dry-run"},
    .valueOptions = {},
    .options = PAKFORGE_EDIT_OPTIONS,
    .example = "pakforge replace scene.pak data/scene.txt my-scene.txt",
    .run = RunReplace,
};

}  // namespace pakforge
