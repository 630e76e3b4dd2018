// pakforge replace <pack> <name> <file>
#include "tools/pakforge/commands.h"
#include "tools/pakforge/pack_rewrite.h"

namespace pakforge {

int RunReplace(const Invocation& invocation) {
  std::string name;
  std::vector<uint8_t> contents;
  if (const int status = ReadNameAndFile(invocation, name, contents); status != kExitSuccess) return status;
  return RewritePack(PathFromUtf8(invocation.operands[0]), EditOptionsOf(invocation),
                     [&](packformat::EditPlan& plan, std::string& planError) {
                       return packformat::PlanReplace(plan, name, std::move(contents), planError);
                     });
}

}  // namespace pakforge
