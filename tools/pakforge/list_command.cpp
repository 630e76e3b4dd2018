// pakforge list <pack> [<tree>|<names-file>] [--json]
#include <cstdio>
#include <vector>

#include "packformat/pack_listing.h"
#include "packformat/pack_verify.h"
#include "packformat/pack_writer.h"
#include "tools/pakforge/commands.h"
#include "tools/pakforge/names_source.h"

namespace pakforge {
namespace fs = std::filesystem;
using namespace packformat;

int RunList(const Invocation& invocation) {
  const fs::path packPath = PathFromUtf8(invocation.operands[0]);
  std::string error;
  std::vector<uint8_t> pack;
  std::vector<std::string> paths;
  if (!ReadFileBytes(packPath, pack, error) ||
      (invocation.operands.size() == 2 && !ReadNameSource(PathFromUtf8(invocation.operands[1]), paths, error))) {
    return Fail(error);
  }
  VerifyProblem problem;
  if (FindHeaderProblem(pack, problem))
    return Fail(PathToUtf8(packPath) + ": " + DescribeVerifyProblem(problem));
  const std::vector<PackEntry> entries = DecodeDirectory(pack);
  const std::vector<std::string> names = ResolveEntryPaths(entries, paths);
  std::printf("%s\n", ListingHeader().c_str());
  for (uint32_t i = 0; i < entries.size(); ++i)
    std::printf("%s\n", ListingLine(i, entries[i], names[i]).c_str());
  return kExitSuccess;
}

}  // namespace pakforge
