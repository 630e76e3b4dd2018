/*
 * Turns a pack's directory into rows and lines of text, with names taken from a list of known
 * paths because entries carry only a nameCrc. ParseNameList cleans such a list, ResolveEntryPaths
 * matches it to entries, ListingRows joins the names with each file's sniffed contents, and
 * ListingLine prints a row under the columns of ListingHeader. The widths in those last two must
 * be changed together.
 */
#include "packtools/pack_listing.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "packformat/checksums.h"
#include "packformat/name_encoding.h"
#include "packformat/pack_tree.h"
#include "packtools/content_kind.h"
#include "packtools/pack_verify.h"

namespace packformat {
std::string EntryNumber(uint32_t index) {
  char text[12];
  std::snprintf(text, sizeof text, "%08" PRIx32, index);
  return text;
}

std::string EntryKindName(uint32_t kind) {
  switch (kind) {
    case kKindStored:
      return "file";
    case kKindCompressed:
      return "lzo";
    case kKindDirectory:
      return "dir";
  }
  // A kind without a name is shown by its number after a question mark, so the listing still has a
  // row for it.
  char text[16];
  std::snprintf(text, sizeof text, "?%08" PRIX32, kind);
  return text;
}

std::vector<std::string> ParseNameList(std::string_view text) {
  std::vector<std::string> paths;
  while (!text.empty()) {
    const size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    // The last line may lack a newline: find then gives npos, line takes the rest, and text must
    // be emptied to end the loop.
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (!line.empty() && (line.front() == '/' || line.front() == '\\')) line.remove_prefix(1);
    // Also drops a line that held nothing but slashes.
    if (line.empty()) continue;
    std::string path(line);
    for (char& c : path) {
      if (c == '\\') c = '/';
    }
    paths.push_back(std::move(path));
  }
  return paths;
}

std::vector<std::string> ResolveEntryPaths(std::span<const PackEntry> entries,
                                           const std::vector<std::string>& paths) {
  std::vector<std::string> names(entries.size());
  // The root gets its name first, and names already set are kept.
  if (!entries.empty()) names[0].assign(1, '/');
  for (const std::string& path : paths) {
    const std::string lower = LowerAscii(path);
    // Every prefix that ends at a separator, then the whole path.
    for (size_t end = lower.find('/');; end = lower.find('/', end + 1)) {
      // For "Maps/a.txt" this looks up "maps" and then "maps/a.txt", so folders get names without
      // being listed themselves. The name keeps the spelling of the first path that reaches it.
      const size_t length = end == std::string::npos ? lower.size() : end;
      const uint32_t index = FindEntry(entries, std::string_view(lower).substr(0, length));
      if (index != kNoEntry && names[index].empty()) names[index] = path.substr(0, length);
      if (end == std::string::npos) break;
    }
  }
  return names;
}

std::string NumberedFileName(uint32_t index, const PackEntry& entry) {
  if (EntryKind(entry) == kKindDirectory) return {};
  return EntryNumber(index) + ".dat";
}

std::vector<ListingRow> ListingRows(std::span<const uint8_t> pack, const std::vector<std::string>& paths) {
  const std::vector<PackEntry> entries = DecodeDirectory(pack);
  const std::vector<std::string> names = ResolveEntryPaths(entries, paths);
  std::vector<ListingRow> rows(entries.size());
  for (uint32_t i = 0; i < entries.size(); ++i) {
    ListingRow& row = rows[i];
    row.index = i;
    row.entry = entries[i];
    row.numberedFile = NumberedFileName(i, entries[i]);
    row.path = Windows1252ToUtf8(names[i]);
    if (IsDirectory(entries[i])) continue;
    // Only a stored range inside the pack is sniffed.
    const PackEntry& entry = entries[i];
    // Added in 64 bits, because an offset of 0xFFFFFFF0 and a size of 0x20 would wrap to 0x10 in
    // 32 bits and pass as inside.
    if (uint64_t{entry.dataOffset} + entry.storedSize > pack.size()) {
      row.contents = "outside";
      continue;
    }
    const size_t length = std::min<size_t>(entry.storedSize, kSniffLength);
    row.contents = ContentKindName(SniffContent(pack.subspan(entry.dataOffset, length), IsCompressed(entry)));
  }
  return rows;
}

std::string ListingHeader() {
  char text[160];
  std::snprintf(text, sizeof text, "%-8s  %-12s  %-5s  %10s  %10s  %10s  %-8s  %-8s  %-8s path", "index",
                "numbered", "kind", "unpacked", "stored", "offset", "nameCrc", "dataSum", "contents");
  return text;
}

std::string ListingLine(const ListingRow& row) {
  const PackEntry& entry = row.entry;
  // A directory's child range spans the three size columns of a file.
  char sizes[48];
  char dataSum[12] = "";
  if (IsDirectory(entry)) {
    // The width is that of the three columns and their gaps: 10 + 2 + 10 + 2 + 10 = 34.
    std::snprintf(
        sizes, sizeof sizes, "%34s",
        (std::to_string(entry.childCount) + (entry.childCount == 1 ? " child from " : " children from ") +
         EntryNumber(entry.firstChild))
            .c_str());
  } else {
    std::snprintf(sizes, sizeof sizes, "%10" PRIu32 "  %10" PRIu32 "  %10" PRIu32, entry.unpackedSize,
                  entry.storedSize, entry.dataOffset);
    std::snprintf(dataSum, sizeof dataSum, "%08" PRIX32, entry.dataSum);
  }
  char text[192];
  std::snprintf(text, sizeof text, "%08" PRIx32 "  %-12s  %-5s  %s  %08" PRIX32 "  %-8s  %-8s ", row.index,
                row.numberedFile.c_str(), EntryKindName(EntryKind(entry)).c_str(), sizes, entry.nameCrc,
                dataSum, row.contents.c_str());
  // The path is appended outside the fixed buffer, so its length is not limited. Without a path
  // the padding would end the line, so trailing spaces are cut.
  std::string line = std::string(text) + row.path;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace packformat
