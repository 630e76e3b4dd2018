// pakforge list <pack> [<tree>|<names-file>] [--json]
#include <cstdio>
#include <vector>

#include "packformat/pack_listing.h"
#include "packformat/pack_verify.h"
#include "packformat/pack_writer.h"
#include "tools/pakforge/commands.h"

namespace pakforge {
namespace {

namespace fs = std::filesystem;
using namespace packformat;

// The paths to resolve: every file and directory of a tree, or the lines of a
// name list.
bool ReadNames(const fs::path& source, std::vector<std::string>& paths, std::string& error) {
  std::error_code ec;
  if (fs::is_directory(source, ec)) {
    std::vector<PackItem> items;
    if (!ListTree(source, items, error)) return false;
    for (PackItem& item : items) paths.push_back(std::move(item.path));
    return true;
  }
  std::vector<uint8_t> text;
  if (!ReadFileBytes(source, text, error)) return false;
  paths = ParseNameList(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  return true;
}

}  // namespace

int RunList(const Invocation& invocation) {
  const fs::path packPath = PathFromUtf8(invocation.operands[0]);
  std::string error;
  std::vector<uint8_t> pack;
  std::vector<std::string> paths;
  if (!ReadFileBytes(packPath, pack, error) ||
      (invocation.operands.size() == 2 && !ReadNames(PathFromUtf8(invocation.operands[1]), paths, error))) {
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
