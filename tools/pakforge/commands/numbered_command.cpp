// pakforge numbered <pack> <tree> <out>
//
// Writes into out pakmill's numbered file of every file of tree that differs
// from the pack, and a README.txt with the pakmill /P line that installs them.
#include <cstdio>

#include "tools/pakforge/cli/command_row.h"
#include "tools/pakforge/content/numbered_mod.h"
#include "tools/pakforge/content/pack_input.h"
#include "tools/pakforge/output/messages.h"
#include "tools/pakforge/output/path_text.h"
#include "tools/pakforge/output/verbosity.h"

namespace pakforge {

int RunNumbered(const Invocation& invocation) {
  const std::filesystem::path packPath = PathFromUtf8(invocation.operands[0]);
  const std::filesystem::path out = PathFromUtf8(invocation.operands[2]);
  PackInput pack;
  NumberedPlan plan;
  std::string error;
  if (!CheckNumberedOut(out, error) || !ReadPackInput(packPath, pack, error) ||
      !PlanNumberedMod(pack, PathFromUtf8(invocation.operands[1]), plan, error)) {
    return Fail(error);
  }
  if (plan.changed.empty()) {
    Summary("no file of the tree differs from %s: nothing written\n", PathToUtf8(packPath).c_str());
    return kExitSuccess;
  }
  // "mod/" names the folder mod, as "mod" does.
  const std::filesystem::path folder = out.filename().empty() ? out.parent_path() : out;
  const std::string readme =
      NumberedReadme(plan, PathToUtf8(packPath.filename()), PathToUtf8(folder.filename()));
  if (!WriteNumberedMod(plan, out, readme, error)) return Fail(error);
  const size_t count = plan.changed.size();
  Summary("%s: %zu numbered file%s and README.txt (%zu unchanged file%s left out)\n", PathToUtf8(out).c_str(),
          count, count == 1 ? "" : "s", plan.unchanged, plan.unchanged == 1 ? "" : "s");
  return kExitSuccess;
}

extern const CommandRow kNumberedCommand{
    .name = "numbered",
    .usage = "<pack> <tree> <out>",
    .summary = "pakmill's numbered files of the tree's changed files, and a README.txt for players",
    .minOperands = 3,
    .maxOperands = 3,
    .flags = {},
    .valueOptions = {},
    .options = "",
    .example = "pakforge numbered scene.pak mytree mod\npakmill /P scene.pak mod",
    .run = RunNumbered,
};

}  // namespace pakforge
