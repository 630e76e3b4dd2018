// pakforge list <pack> [<pattern>...] [--names <tree>|<names-file>] [--long] [--json]
//
// One line per entry (number, kind, size, name where known; --long adds the
// numbered file, stored size, offset, name CRC, data sum and contents), then
// a totals line. Patterns choose entries as in cat and extract; names to
// show come only from --names, never from an operand.
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <vector>

#include "packformat/name_encoding.h"
#include "packtools/pack_listing.h"
#include "packtools/pack_verify.h"
#include "packtools/pack_writer.h"
#include "tools/pakforge/cli/command_row.h"
#include "tools/pakforge/content/pack_input.h"
#include "tools/pakforge/content/report_damage.h"
#include "tools/pakforge/names/entry_pattern.h"
#include "tools/pakforge/names/known_names.h"
#include "tools/pakforge/names/names_source.h"
#include "tools/pakforge/output/amount_text.h"
#include "tools/pakforge/output/json_text.h"
#include "tools/pakforge/output/messages.h"
#include "tools/pakforge/output/path_text.h"
#include "tools/pakforge/output/verbosity.h"

namespace pakforge {
namespace fs = std::filesystem;
using namespace packformat;

namespace {

// Lists a pack as JSON, short lines or long lines, from one set of rows. RunList parses the
// patterns, opens the pack, builds a row per entry and, when there are patterns, fills in further
// names and drops the rows not chosen. The printers and TotalsLine then see just the rows that
// remain. Damage is reported last, after the listing, and that report gives the exit code.
void PrintJson(const std::vector<ListingRow>& rows) {
  PrintText(stdout, "[\n");
  for (size_t i = 0; i < rows.size(); ++i) {
    const ListingRow& row = rows[i];
    const PackEntry& e = row.entry;
    // JsonString supplies the quotes around its text, which is why the kind has none in the format
    // while the CRC, printed as plain hex digits, does.
    PrintText(stdout, "  {\"index\": %u, \"kind\": %s, \"nameCrc\": \"%08X\", ", row.index,
              JsonString(EntryKindName(EntryKind(e))).c_str(), e.nameCrc);
    // Folders and files carry different keys, so a reader of the output must look at the kind
    // first.
    if (IsDirectory(e)) {
      PrintText(stdout, "\"childCount\": %u, \"firstChild\": %u, ", e.childCount, e.firstChild);
    } else {
      PrintText(stdout,
                "\"numberedFile\": %s, \"unpackedSize\": %u, \"storedSize\": %u, \"dataOffset\": %u, "
                "\"dataSum\": \"%08X\", \"contents\": %s, ",
                JsonString(row.numberedFile).c_str(), e.unpackedSize, e.storedSize, e.dataOffset, e.dataSum,
                JsonString(row.contents).c_str());
    }
    // An unknown name is written as null, not as an empty string. JSON allows no comma after the
    // last element, hence the test on the position.
    PrintText(stdout, "\"path\": %s}%s\n", row.path.empty() ? "null" : JsonString(row.path).c_str(),
              i + 1 == rows.size() ? "" : ",");
  }
  PrintText(stdout, "]\n");
}

// Number, kind, size and name: what a modder scans for.
std::string ShortLine(const ListingRow& row) {
  const PackEntry& entry = row.entry;
  // A folder leaves the size column blank instead of showing 0, which would look like an empty
  // file.
  const std::string size = IsDirectory(entry) ? std::string() : std::to_string(entry.unpackedSize);
  // This holds the fixed columns alone; the name is appended to a std::string afterwards, so a
  // long path is not cut. Entry 12 of 1536 bytes starts with 00000012 and has 1536 set to the
  // right in ten places.
  char text[64];
  std::snprintf(text, sizeof text, "%08" PRIx32 "  %-5s %10s  ", row.index,
                EntryKindName(EntryKind(entry)).c_str(), size.c_str());
  std::string line = text + row.path;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  // With the padding trimmed, a file without a name ends at its size and a folder without one at
  // its kind.
  return line;
}

// The sums are 64-bit, as many 32-bit sizes together can pass 4 GiB. The rows may be a selection,
// while deadBytes is for the whole pack.
std::string TotalsLine(const std::vector<ListingRow>& rows, uint64_t deadBytes) {
  uint64_t files = 0;
  uint64_t folders = 0;
  uint64_t unpacked = 0;
  uint64_t stored = 0;
  for (const ListingRow& row : rows) {
    if (IsDirectory(row.entry)) {
      folders += row.index == 0 ? 0 : 1;  // the root is the pack itself
      continue;
    }
    ++files;
    unpacked += row.entry.unpackedSize;
    // The stored size is used for compressed entries alone; others count at their full size. A
    // file of 100 bytes packed into 40 and a plain one of 60 give 160 unpacked and 100 stored.
    stored += IsCompressed(row.entry) ? row.entry.storedSize : row.entry.unpackedSize;
  }
  return Counted(files, "file", "files") + ", " + Counted(folders, "folder", "folders") + ": " +
         SizeText(unpacked) + " unpacked, " + SizeText(stored) + " stored; dead space in the pack " +
         SizeText(deadBytes);
}

}  // namespace

int RunList(const Invocation& invocation) {
  const fs::path packPath = PathFromUtf8(invocation.operands[0]);
  const std::vector<std::string> operands(invocation.operands.begin() + 1, invocation.operands.end());
  std::optional<fs::path> namesSource;
  if (const std::string* names = invocation.Value("--names")) namesSource = PathFromUtf8(*names);
  std::string error;
  std::vector<EntryPattern> patterns;
  if (!ParsePatterns(operands, patterns, error)) return Fail(error);
  // A file that cannot hold its header and directory, or whose root is no
  // directory, is no pack: one line, no rows.
  PackInput input;
  // The list starts with what LiteralNames takes from the patterns, so ListingRows has those to
  // work with even without --names.
  std::vector<std::string> paths = LiteralNames(patterns);
  if (!OpenPackInput(packPath, input, error) ||
      (namesSource && !ReadNameSource(*namesSource, paths, error))) {
    return Fail(error);
  }
  const std::span<const uint8_t> pack = input.bytes();
  const std::vector<PackEntry>& entries = input.entries;
  std::vector<ListingRow> rows = ListingRows(pack, paths);
  if (!patterns.empty()) {
    KnownNames known;
    EntryChoice choice;
    const NameRequest request{.patterns = patterns, .namesSource = namesSource};
    if (!LoadKnownNames(input.file, entries, request, known, error) ||
        !SelectEntries(patterns, operands, entries, known, PathToUtf8(packPath), choice, error)) {
      return Fail(error);
    }
    // The rows show the names the choice was made by.
    for (ListingRow& row : rows) {
      // A name that ListingRows found stays; the names used for choosing fill the gaps. The index
      // is tested against the size before it is used.
      if (row.path.empty() && row.index < known.paths.size() && !known.paths[row.index].empty())
        row.path = Windows1252ToUtf8(known.paths[row.index]);
    }
    // chosen is indexed by entry number, not by place in rows, so the lookup stays right while
    // rows are being removed.
    std::erase_if(rows, [&](const ListingRow& row) { return !choice.chosen[row.index]; });
  }
  // JSON output returns before the totals line, so that the listing stays one array. It also means
  // that --json wins when --long is given too.
  if (invocation.Has("--json")) {
    PrintJson(rows);
    return ReportDamage(packPath, input.problems);
  }
  const bool longForm = invocation.Has("--long");
  if (longForm) PrintText(stdout, "%s\n", ListingHeader().c_str());
  for (const ListingRow& row : rows) {
    PrintText(stdout, "%s\n", (longForm ? ListingLine(row) : ShortLine(row)).c_str());
  }
  // Dead space is worked out from all entries, whatever the patterns chose; counting from the rows
  // would make unchosen files look like dead space.
  Summary("%s\n", TotalsLine(rows, CountDeadBytes(pack.size(), entries)).c_str());
  return ReportDamage(packPath, input.problems);
}

extern const CommandRow kListCommand{
    .name = "list",
    .usage = "<pack> [<pattern>...] [--names <tree>|<names-file>] [--long] [--json]",
    .summary = "number, kind, size and name where known of every entry (or the chosen ones), and totals",
    .minOperands = 1,
    .maxOperands = kAnyNumber,
    .flags = {"--long", "--json"},
    .valueOptions = {"--names"},
    .options =
        "  <pattern>                    names (*, ?, ** across folders) or #numbers to list\n"
        "  --names <tree>|<names-file>  paths to show beside the entries they name\n"
        "  --long                       also numbered file, stored size, offset, name CRC, data sum, "
        "contents\n"
        "  --json                       one JSON array, an object per entry\n",
    .example = "pakforge list scene.pak\npakforge list art.pak textures/*.tga --names names.txt --long",
    .run = RunList,
};

}  // namespace pakforge
