// pakforge remove <pack> <name>
#include <cstdio>

#include "tools/pakforge/commands.h"
#include "tools/pakforge/pack_rewrite.h"

namespace pakforge {

int RunRemove(const Invocation& invocation) {
  std::string name;
  std::string error;
  // The name is converted before the pack is opened for editing, so a name that does not convert
  // ends the command with nothing rewritten.
  if (!PackNameFromUtf8(invocation.operands[1], name, error)) return Fail(error);
  const int status = RewritePack(PathFromUtf8(invocation.operands[0]), EditOptionsOf(invocation),
                                 [&](packformat::EditPlan& plan, std::string& planError) {
                                   return packformat::PlanRemove(plan, name, planError);
                                 });
  // Printed only after a successful rewrite; any other status goes back without it.
  if (status == kExitSuccess) PrintText(stdout, "%s\n", kNumberingChanged);
  return status;
}

}  // namespace pakforge
