// pakforge compact <pack>
#include "tools/pakforge/commands.h"
#include "tools/pakforge/pack_rewrite.h"

namespace pakforge {

// The callback leaves the plan as it is and returns true: the rewrite itself is the whole command.
int RunCompact(const Invocation& invocation) {
  return RewritePack(PathFromUtf8(invocation.operands[0]),
                     [](packformat::EditPlan&, std::string&) { return true; });
}

}  // namespace pakforge
