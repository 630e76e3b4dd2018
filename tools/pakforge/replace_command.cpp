// pakforge replace <pack> <name> <file>
#include "tools/pakforge/commands.h"
#include "tools/pakforge/pack_rewrite.h"

namespace pakforge {

int RunReplace(const Invocation& invocation) {
  std::string name;
  std::string error;
  std::vector<uint8_t> contents;
  // The new contents are read in full before the rewrite starts, so a bad name or an unreadable
  // file ends the command before RewritePack is called.
  if (!PackNameFromUtf8(invocation.operands[1], name, error) ||
      !ReadNewContents(invocation.operands[2], contents, error)) {
    return Fail(error);
  }
  return RewritePack(PathFromUtf8(invocation.operands[0]),
                     [&](packformat::EditPlan& plan, std::string& planError) {
                       // The bytes are handed over, not copied, so this callback must run at most
                       // once.
                       return packformat::PlanReplace(plan, name, std::move(contents), planError);
                     });
}

}  // namespace pakforge
