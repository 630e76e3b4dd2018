#include "tools/pakforge/pack_input.h"

#include "packformat/pack_tree.h"
#include "packformat/pack_verify.h"
#include "packformat/pack_writer.h"
#include "tools/pakforge/command_table.h"

namespace pakforge {

bool ReadPackInput(const std::filesystem::path& path, PackInput& pack, std::string& error) {
  if (!packformat::ReadFileBytes(path, pack.bytes, error)) return false;
  const std::string name = PathToUtf8(path);
  packformat::VerifyProblem problem;
  if (packformat::FindHeaderProblem(pack.bytes, problem)) {
    error = name + ": not a pack, or cut short: " + packformat::DescribeVerifyProblem(problem);
    return false;
  }
  pack.entries = packformat::DecodeDirectory(pack.bytes);
  if (pack.entries.empty() || !packformat::IsDirectory(pack.entries[0])) {
    error = name + ": not a pack: entry 0 is not the root directory";
    return false;
  }
  const std::vector<packformat::PackProblem> problems =
      packformat::FindDirectoryProblems(pack.entries, pack.bytes.size());
  if (!problems.empty()) {
    error = name + ": damaged: " + packformat::DescribeProblem(problems.front());
    return false;
  }
  return true;
}

}  // namespace pakforge
