// pakforge diff <pack-a> <pack-b> [--names <tree>|<names-file>] [--json]
//
// Lists the entries added, removed and changed from pack a to pack b, by
// number in each and by name where the given names reach them (a file no name
// reaches by the path extract writes it to, unnamed/<number>.<kind>, which
// update and numbered take back; --json leaves its path null). Exit status as
// diff's: 0 the packs hold the same, 1 they differ, 2 trouble (a pack that
// cannot be read or is damaged).
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "packformat/name_encoding.h"
#include "packformat/pack_tree.h"
#include "packtools/extract_path.h"
#include "packtools/pack_listing.h"
#include "tools/pakforge/cli/command_row.h"
#include "tools/pakforge/content/pack_diff.h"
#include "tools/pakforge/content/pack_input.h"
#include "tools/pakforge/names/names_source.h"
#include "tools/pakforge/output/json_text.h"
#include "tools/pakforge/output/messages.h"
#include "tools/pakforge/output/path_text.h"
#include "tools/pakforge/output/verbosity.h"

namespace pakforge {
namespace {

using packformat::kNoEntry;
using packformat::PackEntry;

constexpr int kExitDifferent = 1;
constexpr int kExitTrouble = 2;

const char* ChangeWord(DiffChange change) {
  switch (change) {
    case DiffChange::kAdded:
      return "added";
    case DiffChange::kRemoved:
      return "removed";
    case DiffChange::kChanged:
      break;
  }
  return "changed";
}

std::string Number(uint32_t index) { return index == kNoEntry ? "-" : packformat::EntryNumber(index); }

std::string Size(const PackEntry& entry) {
  return IsDirectory(entry) ? std::string() : std::to_string(entry.unpackedSize);
}

// The row's entry in the pack that still has it (b, unless removed).
const PackEntry& Current(const DiffRow& row) { return row.change == DiffChange::kRemoved ? row.a : row.b; }

struct Names {
  const PackInput& packA;
  const PackInput& packB;
  std::vector<std::string> a;
  std::vector<std::string> b;

  // The row's name in the pack that still has it; "" when none is known.
  std::string Of(const DiffRow& row) const {
    const std::string& name = row.indexB != kNoEntry ? b[row.indexB] : a[row.indexA];
    return packformat::Windows1252ToUtf8(name);
  }

  // Of, or for a file with no known name the path extract writes it to
  // (unnamed/<number>.<kind>), which update and numbered take back.
  std::string ShownOf(const DiffRow& row) const {
    std::string name = Of(row);
    if (!name.empty() || IsDirectory(Current(row))) return name;
    const bool inB = row.indexB != kNoEntry;
    return packformat::UnnamedPathOf((inB ? packB : packA).bytes(), Current(row),
                                     inB ? row.indexB : row.indexA);
  }
};

void PrintTable(const std::vector<DiffRow>& rows, const Names& names) {
  size_t counts[3] = {};
  for (const DiffRow& row : rows) {
    const PackEntry& entry = Current(row);
    std::string sizes = Size(entry);
    if (row.change == DiffChange::kChanged) sizes = Size(row.a) + " -> " + Size(row.b);
    PrintText(stdout, "%-8s %-8s  %-8s  %-4s %21s  %s\n", ChangeWord(row.change), Number(row.indexA).c_str(),
              Number(row.indexB).c_str(), packformat::EntryKindName(packformat::EntryKind(entry)).c_str(),
              sizes.c_str(), names.ShownOf(row).c_str());
    ++counts[static_cast<int>(row.change)];
  }
  if (rows.empty()) {
    Summary("no differences: the packs hold the same entries and contents\n");
  } else {
    Summary("%zu difference%s: %zu added, %zu removed, %zu changed\n", rows.size(),
            rows.size() == 1 ? "" : "s", counts[0], counts[1], counts[2]);
  }
}

void PrintJson(const std::vector<DiffRow>& rows, const Names& names) {
  PrintText(stdout, "{\"same\": %s, \"differences\": [", rows.empty() ? "true" : "false");
  for (size_t i = 0; i < rows.size(); ++i) {
    const DiffRow& row = rows[i];
    const std::string name = names.Of(row);
    PrintText(stdout, "%s\n  {\"change\": \"%s\", \"indexA\": %s, \"indexB\": %s, \"kind\": %s",
              i == 0 ? "" : ",", ChangeWord(row.change),
              row.indexA == kNoEntry ? "null" : std::to_string(row.indexA).c_str(),
              row.indexB == kNoEntry ? "null" : std::to_string(row.indexB).c_str(),
              JsonString(packformat::EntryKindName(packformat::EntryKind(Current(row)))).c_str());
    if (!IsDirectory(Current(row))) {
      if (row.indexA != kNoEntry) PrintText(stdout, ", \"sizeA\": %" PRIu32, row.a.unpackedSize);
      if (row.indexB != kNoEntry) PrintText(stdout, ", \"sizeB\": %" PRIu32, row.b.unpackedSize);
    }
    PrintText(stdout, ", \"path\": %s}", name.empty() ? "null" : JsonString(name).c_str());
  }
  PrintText(stdout, "%s\n", rows.empty() ? "]}" : "\n]}");
}

}  // namespace

int RunDiff(const Invocation& invocation) {
  PackInput a;
  PackInput b;
  std::vector<std::string> given;
  std::string error;
  const std::string* namesSource = invocation.Value("--names");
  if (!ReadPackInput(PathFromUtf8(invocation.operands[0]), a, error) ||
      !ReadPackInput(PathFromUtf8(invocation.operands[1]), b, error) ||
      (namesSource != nullptr && !ReadNameSource(PathFromUtf8(*namesSource), given, error))) {
    Fail(error);
    return kExitTrouble;
  }
  const std::vector<DiffRow> rows = DiffPacks(a, b);
  const Names names{a, b, packformat::ResolveEntryPaths(a.entries, given),
                    packformat::ResolveEntryPaths(b.entries, given)};
  if (invocation.Has("--json")) {
    PrintJson(rows, names);
  } else {
    PrintTable(rows, names);
  }
  return rows.empty() ? kExitSuccess : kExitDifferent;
}

extern const CommandRow kDiffCommand{
    .name = "diff",
    .usage = "<pack-a> <pack-b> [--names <tree>|<names-file>] [--json]",
    .summary =
        "entries added, removed and changed from pack a to pack b (exit 0 same, 1 different, 2 trouble)",
    .minOperands = 2,
    .maxOperands = 2,
    .flags = {"--json"},
    .valueOptions = {"--names"},
    .options =
        "  --names <tree>|<names-file>  names to show beside the entry numbers\n"
        "  --json                       one JSON object: added, removed and changed entries\n",
    .example = "pakforge diff scene.pak scene-patched.pak --names names.txt",
    .run = RunDiff,
};

}  // namespace pakforge
