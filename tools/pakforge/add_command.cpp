// pakforge add <pack> <name> <file> [--compress]
#include <cstdio>

#include "tools/pakforge/commands.h"
#include "tools/pakforge/pack_rewrite.h"

namespace pakforge {

int RunAdd(const Invocation& invocation) {
  std::string name;
  std::vector<uint8_t> contents;
  // The file is read before the pack is touched, so a failure here ends the command with the pack
  // unchanged.
  if (const int status = ReadNameAndFile(invocation, name, contents); status != kExitSuccess) return status;
  const bool compress = invocation.Has("--compress");
  const int status =
      RewritePack(PathFromUtf8(invocation.operands[0]), EditOptionsOf(invocation),
                  [&](packformat::EditPlan& plan, std::string& planError) {
                    // The contents are given away by move, so this callback can supply them to one
                    // plan only.
                    return packformat::PlanAdd(plan, name, std::move(contents), compress, planError);
                  });
  if (status == kExitSuccess) PrintText(stdout, "%s\n", kNumberingChanged);
  return status;
}

}  // namespace pakforge
