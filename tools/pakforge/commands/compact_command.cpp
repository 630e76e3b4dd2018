// pakforge compact <pack>
#include "tools/pakforge/commands.h"
#include "tools/pakforge/pack_rewrite.h"

namespace pakforge {

int RunCompact(const Invocation& invocation) {
  RewriteOptions options = EditOptionsOf(invocation);
  options.compactOnly = true;
  return RewritePack(PathFromUtf8(invocation.operands[0]), options,
                     [](packformat::EditPlan&, std::string&) { return true; });
}

}  // namespace pakforge
