// pakforge verify <pack> [--json]
#include <cstdio>
#include <vector>

#include "packformat/pack_verify.h"
#include "packformat/pack_writer.h"
#include "tools/pakforge/commands.h"

namespace pakforge {

// Needs at least one operand, the pack's path. A read error returns through Fail before any
// verification; after that, the exit code depends only on whether the report lists problems.
int RunVerify(const Invocation& invocation) {
  const std::filesystem::path packPath = PathFromUtf8(invocation.operands[0]);
  std::string error;
  std::vector<uint8_t> pack;
  if (!packformat::ReadFileBytes(packPath, pack, error)) return Fail(error);
  const packformat::VerifyReport report = packformat::VerifyPack(pack);
  for (const packformat::VerifyProblem& problem : report.problems)
    std::printf("%s\n", packformat::DescribeVerifyProblem(problem).c_str());
  if (!report.problems.empty()) {
    // The count follows the problem lines, with the plural chosen to fit: "1 problem", "2
    // problems".
    std::printf("%s: %zu problem%s\n", PathToUtf8(packPath).c_str(), report.problems.size(),
                report.problems.size() == 1 ? "" : "s");
    return kExitFailure;
  }
  // Reached only with an empty problem list.
  std::printf("ok: %s\n", packformat::DescribeSummary(report.summary).c_str());
  return kExitSuccess;
}

}  // namespace pakforge
