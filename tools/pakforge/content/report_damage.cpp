/*
 * Turns a pack's list of problems into a command's exit code: an empty list is success, anything
 * else is described through Fail.
 */
#include "tools/pakforge/content/report_damage.h"

#include <cstdio>

#include "packtools/pack_verify.h"
#include "tools/pakforge/output/messages.h"
#include "tools/pakforge/output/path_text.h"

namespace pakforge {

int ReportDamage(const std::filesystem::path& pack, std::span<const packformat::PackProblem> problems) {
  if (problems.empty()) return kExitSuccess;
  static_cast<void>(std::fflush(stdout));  // what was shown comes first
  return Fail(packformat::DescribeDamage(PathToUtf8(pack), problems));
}

}  // namespace pakforge
