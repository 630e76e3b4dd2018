// pakforge list <pack> [<tree>|<names-file>] [--json]
#include <cstdio>
#include <vector>

#include "packformat/mapped_file.h"
#include "packformat/pack_listing.h"
#include "packformat/pack_verify.h"
#include "packformat/pack_writer.h"
#include "tools/pakforge/commands.h"
#include "tools/pakforge/json_text.h"
#include "tools/pakforge/names_source.h"

namespace pakforge {
namespace fs = std::filesystem;
using namespace packformat;

namespace {

// Writes the array by hand, one object per line. Each object closes with its path, which files and
// folders both have, so the fields that differ between them can sit in the middle and keep their
// trailing commas.
void PrintJson(const std::vector<ListingRow>& rows) {
  std::puts("[");
  for (size_t i = 0; i < rows.size(); ++i) {
    const ListingRow& row = rows[i];
    const PackEntry& e = row.entry;
    std::printf("  {\"index\": %u, \"kind\": %u, \"nameCrc\": \"%08X\", ", row.index, EntryKind(e),
                e.nameCrc);
    if (IsDirectory(e)) {
      std::printf("\"childCount\": %u, \"firstChild\": %u, ", e.childCount, e.firstChild);
    } else {
      std::printf(
          "\"numberedFile\": %s, \"unpackedSize\": %u, \"storedSize\": %u, \"dataOffset\": %u, "
          "\"dataSum\": \"%08X\", \"contents\": %s, ",
          JsonString(row.numberedFile).c_str(), e.unpackedSize, e.storedSize, e.dataOffset, e.dataSum,
          JsonString(row.contents).c_str());
    }
    // JSON allows no comma after the last element, so the last row goes without one. An unknown
    // path is written as a bare null, not as an empty string.
    std::printf("\"path\": %s}%s\n", row.path.empty() ? "null" : JsonString(row.path).c_str(),
                i + 1 == rows.size() ? "" : ",");
  }
  std::puts("]");
}

}  // namespace

int RunList(const Invocation& invocation) {
  const fs::path packPath = PathFromUtf8(invocation.operands[0]);
  std::string error;
  // The span taken from this mapping further down only views its bytes, so map has to stay open
  // until ReportDamage has read them.
  MappedFile map;
  std::vector<std::string> paths;
  // The names source is optional and is read only once the pack has opened; either failure reports
  // through the same error text.
  if (!map.Open(packPath, error) || (invocation.operands.size() == 2 &&
                                     !ReadNameSource(PathFromUtf8(invocation.operands[1]), paths, error))) {
    return Fail(error);
  }
  // A file that cannot hold its header and directory, or whose root is no
  // directory, is no pack: one line, no rows.
  const std::span<const uint8_t> pack = map.bytes();
  VerifyProblem problem;
  if (FindHeaderProblem(pack, problem)) {
    return Fail(PathToUtf8(packPath) + ": not a pack, or cut short: " + DescribeVerifyProblem(problem));
  }
  const std::vector<ListingRow> rows = ListingRows(pack, paths);
  // The empty test must come first, as it guards rows[0].
  if (rows.empty() || !IsDirectory(rows[0].entry)) {
    return Fail(PathToUtf8(packPath) + ": not a pack: entry 0 is not the root directory");
  }
  if (invocation.Has("--json")) {
    PrintJson(rows);
  } else {
    std::printf("%s\n", ListingHeader().c_str());
    for (const ListingRow& row : rows) std::printf("%s\n", ListingLine(row).c_str());
  }
  // Damage is reported after the listing, so the rows of a damaged pack are still printed, and the
  // result becomes the command's return value.
  return ReportDamage(packPath, pack);
}

}  // namespace pakforge
