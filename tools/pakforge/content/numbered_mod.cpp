/*
 * Turns the differences between a tree and a pack into files named by entry number, with a readme
 * on installing them. PlanNumberedMod compares the two and fills a plan without writing anything;
 * NumberedReadme makes the text from that plan, and WriteNumberedMod copies the files and adds the
 * text. The plan holds source paths and not contents, so the tree must stay unchanged until the
 * copying is done. CheckNumberedOut can be called before the long comparison, and WriteNumberedMod
 * calls it again before it creates the folder.
 */
#include "tools/pakforge/content/numbered_mod.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <system_error>

#include "packformat/checksums.h"
#include "packformat/name_encoding.h"
#include "packformat/pack_tree.h"
#include "packtools/pack_listing.h"
#include "packtools/pack_writer.h"
#include "tools/pakforge/content/tree_file_compare.h"
#include "tools/pakforge/content/tree_filter.h"
#include "tools/pakforge/names/tree_entry.h"
#include "tools/pakforge/output/messages.h"
#include "tools/pakforge/output/path_text.h"
#include "tools/pakforge/safe_write/output_check.h"
#include "tools/pakforge/safe_write/replace_file.h"

namespace pakforge {
namespace {

namespace fs = std::filesystem;
using packformat::PackEntry;

// 4 GiB. The 64-bit type is needed, as a 32-bit one cannot be shifted by 32.
constexpr uint64_t kPackLimit = uint64_t{1} << 32;

std::string Quoted(const std::string& name) {
  return name.find(' ') == std::string::npos ? name : '"' + name + '"';
}

// pakmill's name for the entry's data file.
std::string DatName(uint32_t index) { return packformat::EntryNumber(index) + ".dat"; }

}  // namespace

// Refusals are gathered so that one run reports them all, while a file that cannot be compared
// ends the run at once. The plan is added to and not cleared, so it must come in empty, and after
// a false return it may be partly filled.
bool PlanNumberedMod(const PackInput& pack, const fs::path& tree, NumberedPlan& plan, std::string& error) {
  std::vector<packformat::PackItem> items;
  if (!packformat::ListTree(tree, items, error)) return false;
  TreeFilter().Apply(items, nullptr);  // the system's junk is no file of the pack
  std::string refused;
  uint64_t appended = 0;
  std::vector<uint8_t> decoded;
  for (const packformat::PackItem& item : items) {
    // The folder for unnamed entries has no entry of its own and would otherwise be refused as not
    // in the pack.
    if (item.isDirectory && IsUnnamedFolder(pack.entries, item.path)) continue;
    const uint32_t index = FindTreeEntry(pack.entries, item.path);
    const std::string shown = packformat::Windows1252ToUtf8(item.path);
    if (index == packformat::kNoEntry) {
      refused += shown + ": not in the pack (pakmill cannot add entries)\n";
      continue;
    }
    const PackEntry& entry = pack.entries[index];
    if (item.isDirectory != IsDirectory(entry)) {
      refused += shown + (item.isDirectory ? ": a folder here, a file in the pack\n"
                                           : ": a file here, a folder in the pack\n");
      continue;
    }
    // A folder on both sides has no contents to compare; its files are items of their own.
    if (item.isDirectory) continue;
    // item.path is in the pack's Windows-1252, so the path on disk is made from the UTF-8 form.
    const fs::path source = tree / PathFromUtf8(shown);
    uint64_t fileSize = 0;
    bool same = false;
    if (!TreeFileMatchesEntry(source, pack.bytes(), entry, decoded, fileSize, same, error)) return false;
    pack.Release(entry);
    if (same) {
      ++plan.unchanged;
      continue;
    }
    plan.changed.push_back({index, item.path, source, fileSize});
    appended += fileSize;
  }
  // The whole size of each changed file counts, because pakmill appends it and the old data stays.
  // A pack of 4294967000 bytes may grow by 295 bytes; with 296 it reaches the limit and is
  // refused.
  if (pack.bytes().size() + appended >= kPackLimit) {
    refused += "the pack would pass 4 GiB once pakmill appends " + std::to_string(appended) + " bytes\n";
  }
  if (!refused.empty()) {
    // Each refusal ends in a newline, and the last one is dropped.
    refused.pop_back();
    error = refused;
    return false;
  }
  // The items come in the tree's order; sorting by index makes the readme list the files by
  // number.
  std::sort(plan.changed.begin(), plan.changed.end(),
            [](const NumberedFile& x, const NumberedFile& y) { return x.index < y.index; });
  return true;
}

// Lines end in CR LF, for reading on Windows. The command uses bare names because it is to be run
// in the folder that holds both the pack and the mod.
std::string NumberedReadme(const NumberedPlan& plan, const std::string& packName,
                           const std::string& folderName) {
  const size_t count = plan.changed.size();
  std::string text = "This folder changes " + std::to_string(count) + (count == 1 ? " file" : " files") +
                     " of " + packName + ", as numbered files for pakmill.\r\n\r\n";
  text += "To install it, keep a copy of " + packName + ", put this folder beside it and run there:\r\n\r\n";
  text += "  pakmill.exe /P " + Quoted(packName) + " " + Quoted(folderName) + "\r\n\r\nFiles:\r\n";
  for (const NumberedFile& file : plan.changed) {
    text += "  " + DatName(file.index) + "  " + packformat::Windows1252ToUtf8(file.name) + "\r\n";
  }
  return text;
}

bool CheckNumberedOut(const fs::path& out, std::string& error) {
  std::error_code ec;
  // A path that does not exist passes, as does an empty folder; a plain file or a folder with
  // anything in it is refused.
  if (fs::exists(out, ec) && !(fs::is_directory(out, ec) && fs::is_empty(out, ec))) {
    error = PathError(out,
                      "exists and is not an empty folder (pakmill /P would group every numbered file in it)");
    return false;
  }
  return CheckWritableFolder(out.parent_path(), error);
}

bool WriteNumberedMod(const NumberedPlan& plan, const fs::path& out, const std::string& readme,
                      std::string& error) {
  std::error_code ec;
  if (!CheckNumberedOut(out, error)) return false;
  // create_directories also returns false when the folder is already there, so only ec tells a
  // failure.
  if (!fs::create_directories(out, ec) && ec) {
    error = PathError(out, ec.message());
    return false;
  }
  for (const NumberedFile& file : plan.changed) {
    // Without copy options an existing target is an error, so no file is overwritten.
    if (!fs::copy_file(file.source, out / DatName(file.index), ec)) {
      error = PathError(out / DatName(file.index), ec.message());
      return false;
    }
  }
  // Written last, so a README.txt here means that every numbered file was copied.
  return WriteFileReplacing(
      out / "README.txt",
      [&](std::FILE* stream, std::string& writeError) {
        return WriteBytes(stream, readme.data(), readme.size(), out / "README.txt", writeError);
      },
      error);
}

}  // namespace pakforge
