// pakforge extract <pack> <dir> [--names <tree>|<names-file>]
//                  [--force|--skip-existing|--newer]
//
// Every path is decided and checked, and every LZO1X stream decoded, before
// the first byte is written: a name that would leave <dir>, name a device,
// pass through a link (a symbolic link, junction or mount point, as
// packtools/path_kind.h tells them) or meet a file that exists (unless an
// option says what to do with it), and a stream that does not decode, stop
// the run with nothing written. Each file goes through a temporary file that
// is renamed to its name when complete.
#include "tools/pakforge/commands/extract_command.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "packformat/checksums.h"
#include "packformat/lzo_codec.h"
#include "packformat/name_encoding.h"
#include "packformat/pack_tree.h"
#include "packtools/content_kind.h"
#include "packtools/extract_path.h"
#include "packtools/pack_listing.h"
#include "packtools/pack_verify.h"
#include "packtools/pack_writer.h"
#include "tools/pakforge/cli/command_row.h"
#include "tools/pakforge/content/entry_contents.h"
#include "tools/pakforge/content/pack_input.h"
#include "tools/pakforge/names/known_names.h"
#include "tools/pakforge/output/amount_text.h"
#include "tools/pakforge/output/messages.h"
#include "tools/pakforge/output/path_text.h"
#include "tools/pakforge/output/verbosity.h"
#include "tools/pakforge/safe_write/leftovers.h"
#include "tools/pakforge/safe_write/output_check.h"
#include "tools/pakforge/safe_write/replace_file.h"

namespace pakforge {
namespace {

namespace fs = std::filesystem;
using namespace packformat;

// Extraction runs over the entries twice. The first loop in ExtractPack leaves out damaged files,
// decodes the rest as a trial, settles each path and checks it against the disk, collecting one of
// these records per entry to write. The second loop makes the folders, decodes each file again and
// hands it to WriteEntry, in entry order. Between the two, RemoveLeftovers clears old temporary
// files, so it too runs after the last check has passed. RunExtract turns the command line into
// the request, then reports the totals and picks the exit code.
struct Output {
  uint32_t index;
  std::string path;  // Windows-1252, relative to the target folder
  bool named;
};

// Refuses a target that lies at or below a link inside root or exists as
// something it will not be; fileExists tells whether a file is already there.
bool CheckTarget(const PathKinds& kinds, const fs::path& root, const fs::path& target, bool isDirectory,
                 bool& fileExists, std::string& error) {
  fs::path at = root;
  // After the loop this holds the kind of the target itself, which the final test judges.
  PathKind kind = PathKind::kMissing;
  for (const fs::path& component : target.lexically_relative(root)) {
    at /= component;
    kind = kinds.KindOf(at);
    // Nothing can exist below a missing component, so the walk ends here with success. fileExists
    // is not set on this path: the caller must pass it in as false.
    if (kind == PathKind::kMissing) return true;
    // This comes before the folder test so that a link is reported as a link, at whatever depth it
    // stands. For a/b/c.txt the walk asks about a, a/b and a/b/c.txt in turn.
    if (kind == PathKind::kLink) {
      error = PathError(at, "is a symbolic link or junction: refused");
      return false;
    }
    if (kind == PathKind::kUnreadable) {
      error = PathError(at, "cannot be examined: refused");
      return false;
    }
    // Components above the target must be folders; the target's own kind depends on the entry and
    // is judged after the loop.
    if (at != target && kind != PathKind::kFolder) {
      error = PathError(at, "exists and is not a folder");
      return false;
    }
  }
  fileExists = kind == PathKind::kRegularFile;
  // A folder entry accepts an existing folder, a file entry an existing regular file. Anything
  // else at that place, such as a folder where a file should go, ends in the error below.
  if (isDirectory ? kind == PathKind::kFolder : fileExists) return true;
  error = PathError(target, "exists and is not a " + std::string(isDirectory ? "folder" : "file"));
  return false;
}

// Whether a file that exists at target is written over (true) or kept
// (false), as request.existing says; --newer compares the modification times
// of the pack and the file, as the pack's entries carry none.
bool ReplacesExisting(const ExtractRequest& request, const fs::path& target, bool& replace,
                      std::string& error) {
  switch (request.existing) {
    case ExistingFiles::kRefuse:
      error = PathError(target,
                        "exists: use --force to overwrite, --skip-existing to keep or --newer to update it");
      return false;
    case ExistingFiles::kOverwrite:
      replace = true;
      return true;
    case ExistingFiles::kKeep:
      replace = false;
      return true;
    // Only this choice needs the two times; the other cases have returned by now.
    case ExistingFiles::kReplaceOlder:
      break;
  }
  std::error_code ec;
  const fs::file_time_type packTime = fs::last_write_time(request.pack, ec);
  if (ec) {
    error = PathError(request.pack, ec.message());
    return false;
  }
  const fs::file_time_type fileTime = fs::last_write_time(target, ec);
  if (ec) {
    error = PathError(target, ec.message());
    return false;
  }
  // The comparison is strict, so equal times keep the file: a pack and a file both stamped 12:00
  // leave it alone, a pack stamped 12:01 replaces it. A time that cannot be read stops the run
  // above instead of counting as older or newer.
  replace = packTime > fileTime;
  return true;
}

// Removes the temporary files that a killed extract left beside the files
// this one writes (never one of them: a pack may name an entry so), each
// folder read once.
void RemoveLeftovers(const std::set<fs::path>& files) {
  std::set<fs::path> folders;
  // The set folds files of one folder together: art/a.tga and art/b.tga lead to one reading of
  // art.
  for (const fs::path& file : files) folders.insert(file.parent_path());
  for (const fs::path& folder : folders) {
    std::error_code ec;
    // A folder that does not exist yet sets ec and the loop body is skipped. Errors here are
    // dropped on purpose of the loop condition: cleaning up is optional and does not stop the
    // extraction.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::optional<std::string> target = TemporaryNameTarget(PathToUtf8(it->path().filename()));
      std::error_code kindError;
      // All four tests must pass before a file is removed: its name has the temporary form, it is
      // not itself an output, the name it stands for is an output of this run in the same folder,
      // and it is a regular file. Temporary files of other targets stay. The lookups work because
      // the iterator's paths are built from the same folder paths as the set's.
      if (!target || files.count(it->path()) != 0 || files.count(folder / PathFromUtf8(*target)) == 0 ||
          !it->is_regular_file(kindError))
        continue;
      std::error_code removeError;
      if (fs::remove(it->path(), removeError))
        PrintText(stderr, "pakforge: removed %s, left by an earlier pakforge that was stopped\n",
                  PathToUtf8(it->path()).c_str());
    }
  }
}

// Where an entry's path (Windows-1252, relative) lies below the folder.
fs::path TargetOf(const fs::path& folder, const std::string& relative) {
  // The checks, the leftovers' set and the writing all build their paths here, so the path that
  // was checked is the path that is written.
  return folder / PathFromUtf8(Windows1252ToUtf8(relative));
}

// Makes the parent folders, then lets WriteFileReplacing do the temporary file and the rename. The
// contents are passed on as a view, so the buffer or mapping behind them must stay unchanged until
// this returns.
bool WriteEntry(std::span<const uint8_t> contents, const fs::path& target, const PathKinds& kinds,
                const std::function<void()>& beforeRename, std::string& error) {
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  // The return value of create_directories is no use here, as it is also false when the folder
  // already exists; ec alone tells a failure.
  if (ec) {
    error = PathError(target.parent_path(), "cannot create the folder: " + ec.message());
    return false;
  }
  const auto write = [&](std::FILE* out, std::string& writeError) {
    return WriteBytes(out, contents.data(), contents.size(), target, writeError);
  };
  const auto renaming = [&](std::string&) {
    // Calling an empty std::function throws, so the hook is tested first. It has no say in the
    // result: the rename goes ahead after it.
    if (beforeRename) beforeRename();
    return true;
  };
  return WriteFileReplacing(target, write, error, kinds, renaming, Flush::kToSystem);
}

}  // namespace

bool ExtractPack(const ExtractRequest& request, const PathKinds& kinds, ExtractTotals& totals,
                 std::string& error) {
  // The names map, pack and entries below refer into this object, so it has to outlive both loops.
  PackInput input;
  if (!CheckWritableFolder(request.folder, error) || !OpenPackInput(request.pack, input, error)) return false;
  const MappedFile& map = input.file;
  const std::span<const uint8_t> pack = input.bytes();
  const std::string packName = PathToUtf8(request.pack);
  const std::vector<PackEntry>& entries = input.entries;
  // A damaged pack gives what is sound: a file whose bytes pass the end of the
  // pack is left out (the caller reports the damage).
  if (!input.problems.empty()) totals.damage = DescribeDamage(packName, input.problems);
  // One flag per entry, so the loop can skip those whose bytes cannot be read. Problems with other
  // codes set no flag and are reported through totals.damage alone.
  std::vector<bool> outside(entries.size(), false);
  for (const PackProblem& problem : input.problems) {
    if (problem.code == PackProblemCode::kDataRangeOutside) outside[problem.entryIndex] = true;
  }

  // Without patterns every entry is written, and the pack's own names label
  // them; plain names and numbers need none.
  KnownNames known;
  const NameRequest nameRequest{
      .patterns = request.patterns, .namesSource = request.names, .recoverAll = request.patterns.empty()};
  if (!LoadKnownNames(map, entries, nameRequest, known, error)) return false;
  if (known.tallies) {
    // The count starts after entry 0, the root, which has no name to find. Paths of "", "a", ""
    // and "b" give 2 recovered of 3 entries. When there are no tallies, recovered stays unset and
    // the summary leaves the names line out.
    totals.recovered = static_cast<size_t>(std::count_if(
        known.paths.begin() + 1, known.paths.end(), [](const std::string& path) { return !path.empty(); }));
    totals.entries = entries.size() - 1;
  }
  const std::vector<std::string>& names = known.paths;
  std::vector<bool> chosen(entries.size(), true);
  if (!request.patterns.empty()) {
    // SelectEntries takes the patterns also as they were typed, in the same order.
    std::vector<std::string> operands;
    for (const EntryPattern& pattern : request.patterns) operands.push_back(pattern.Typed());
    EntryChoice choice;
    if (!SelectEntries(request.patterns, operands, entries, known, packName, choice, error)) {
      error += "; nothing written";
      return false;
    }
    chosen = choice.chosen;
  }

  // Every output path, checked before anything is written.
  std::vector<Output> outputs;
  std::map<std::string, uint32_t> taken;  // each output path, lower-cased, and the entry written there
  std::vector<uint8_t> decoded;
  // Entry 0 is the root and stands for the target folder itself, so the loop begins at 1.
  for (uint32_t i = 1; i < entries.size(); ++i) {
    const PackEntry& entry = entries[i];
    if (!chosen[i]) continue;
    // This must come before the data sum and the decoding, both of which would read the missing
    // bytes.
    if (outside[i]) {
      PrintText(stderr, "pakforge: %s: entry %s left out: its data range passes the end of the pack\n",
                packName.c_str(), EntryNumber(i).c_str());
      continue;
    }
    // The sum is tested before decoding, so a file with a wrong sum is left out and the run goes
    // on. With --no-check the same file reaches the decoder, and a stream that fails there stops
    // the whole run.
    if (!IsDirectory(entry) && request.check && !DataSumMatches(pack, entry)) {
      const std::string label = names[i].empty() ? std::string() : " (" + Windows1252ToUtf8(names[i]) + ")";
      PrintText(stderr,
                "pakforge: %s: entry %s%s left out: its bytes do not match its data sum, and the game "
                "refuses it (--no-check writes it)\n",
                packName.c_str(), EntryNumber(i).c_str(), label.c_str());
      ++totals.damaged;
      continue;
    }
    std::span<const uint8_t> contents;
    PackProblem problem{};
    // This decoding is a trial: the contents are dropped and the buffer is used again for the next
    // entry, so the decoded files are not all held in memory at once.
    if (!IsDirectory(entry) && !EntryContents(pack, entry, decoded, contents, &problem)) {
      problem.entryIndex = i;
      error = packName + ": " + DescribePackProblem(problem);
      return false;
    }
    if (!IsDirectory(entry)) map.Release(entry.dataOffset, BytesReadFrom(entry));
    // A folder without a known name has no path to be created under; files without one get a path
    // in the next step.
    if (names[i].empty() && IsDirectory(entry)) continue;
    Output output{i, names[i].empty() ? UnnamedPathOf(pack, entry, i) : names[i], !names[i].empty()};
    std::string reason;
    // Paths made up for unnamed entries go through the same check as names from the pack or the
    // user.
    if (!CheckExtractPath(output.path, reason)) {
      error = packName;
      error += ": entry " + EntryNumber(i);
      error += " named '" + Windows1252ToUtf8(output.path);
      error += "' refused: " + reason;
      return false;
    }
    // try_emplace leaves an earlier owner in place, so first->second is the entry that claimed the
    // path before. Entry 3 as Art/a.tga and entry 7 as art/A.tga both become art/a.tga and are
    // refused, since they would be one file where case is ignored. The claim is made before the
    // disk is looked at, so it also counts for files that are then kept.
    if (const auto [first, inserted] = taken.try_emplace(LowerAscii(output.path), i); !inserted) {
      error = packName + ": entries " + EntryNumber(first->second) + " and " + EntryNumber(i) +
              " would both be written to '" + Windows1252ToUtf8(output.path) + "' in folder " +
              PathToUtf8(request.folder) + "; nothing written";
      return false;
    }
    const fs::path target = TargetOf(request.folder, output.path);
    bool fileExists = false;
    if (!CheckTarget(kinds, request.folder, target, IsDirectory(entry), fileExists, error)) return false;
    // True covers the case of no file being there, in which ReplacesExisting is not asked.
    bool replace = true;
    if (fileExists && !ReplacesExisting(request, target, replace, error)) return false;
    // A kept file does not enter outputs, so it is neither written nor has its leftovers removed.
    if (!replace) {
      totals.kept.push_back(Windows1252ToUtf8(output.path));
      continue;
    }
    outputs.push_back(std::move(output));
  }

  std::set<fs::path> files;
  for (const Output& output : outputs) {
    if (!IsDirectory(entries[output.index])) files.insert(TargetOf(request.folder, output.path));
  }
  RemoveLeftovers(files);
  for (const Output& output : outputs) {
    const fs::path target = TargetOf(request.folder, output.path);
    if (IsDirectory(entries[output.index])) {
      std::error_code ec;
      // False with a clear ec means that the folder was already there, which is fine. Folder
      // entries are made in their own right so that empty ones appear too.
      if (!fs::create_directories(target, ec) && ec) {
        error = PathError(target, ec.message());
        return false;
      }
      continue;
    }
    std::span<const uint8_t> contents;
    const PackEntry& entry = entries[output.index];
    // The result needs no test, as the first loop has already decoded this entry from the same
    // bytes. The contents may lie in decoded, so they are written before the next turn reuses it.
    EntryContents(pack, entry, decoded, contents);
    // A failure here ends the run with the files written so far left in place.
    if (!WriteEntry(contents, target, kinds, request.beforeRename, error)) return false;
    Detail("%s\n", Windows1252ToUtf8(output.path).c_str());
    map.Release(entry.dataOffset, BytesReadFrom(entry));
    ++totals.files;
    totals.named += output.named ? 1 : 0;
  }
  return true;
}

int RunExtract(const Invocation& invocation) {
  ExtractRequest request;
  // The command row asks for at least two operands; these two indexes and the subspan below rely
  // on it.
  request.pack = PathFromUtf8(invocation.operands[0]);
  request.folder = PathFromUtf8(invocation.operands[1]);
  if (const std::string* names = invocation.Value("--names")) request.names = PathFromUtf8(*names);
  // The row declares these three flags exclusive in pairs, so the order of the tests does not
  // matter. With none of them, existing stays at kRefuse.
  if (invocation.Has("--force")) request.existing = ExistingFiles::kOverwrite;
  if (invocation.Has("--skip-existing")) request.existing = ExistingFiles::kKeep;
  if (invocation.Has("--newer")) request.existing = ExistingFiles::kReplaceOlder;
  request.beforeRename = invocation.context.beforeRename;
  request.check = !invocation.Has("--no-check");
  std::string error;
  if (!ParsePatterns(std::span(invocation.operands).subspan(2), request.patterns, error)) return Fail(error);
  ExtractTotals totals;
  if (!ExtractPack(request, SystemPathKinds(), totals, error)) return Fail(error);
  Summary("%s: %s written, %zu by name, %zu under unnamed/\n", PathToUtf8(request.folder).c_str(),
          Counted(totals.files, "file", "files").c_str(), totals.named, totals.files - totals.named);
  if (!totals.kept.empty()) {
    std::string kept;
    for (const std::string& path : totals.kept) kept += (kept.empty() ? "" : ", ") + path;
    // Files are kept under two settings only, so anything but kKeep here means --newer.
    Summary("kept %s already there (%s): %s\n", Counted(totals.kept.size(), "file", "files").c_str(),
            request.existing == ExistingFiles::kKeep ? "--skip-existing" : "--newer: not older than the pack",
            kept.c_str());
  }
  // This tests whether a count was made, not its value: 0 names of 12 is reported as well.
  if (totals.recovered) {
    Summary("names: the pack gave back %zu of its %s (give more with --names)\n", *totals.recovered,
            Counted(totals.entries, "name", "names").c_str());
  }
  static_cast<void>(std::fflush(stdout));  // the totals before the damage
  // Damage to the pack as a whole is reported ahead of the count of left-out files, and one
  // failure line is given. The sound files have been written by then, yet the exit code tells of a
  // failure.
  if (!totals.damage.empty()) return Fail(totals.damage);
  if (totals.damaged != 0) {
    return Fail(PathToUtf8(request.pack) + ": " + Counted(totals.damaged, "file", "files") +
                " left out: damaged (see above)");
  }
  return kExitSuccess;
}

// A const object at namespace scope is private to its source file by default; extern lets other
// files refer to this row.
extern const CommandRow kExtractCommand{
    .name = "extract",
    .usage =
        "<pack> <dir> [<pattern>...] [--names <tree>|<names-file>] [--force|--skip-existing|--newer] "
        "[--no-check]",
    .summary = "the files (or the chosen ones) by name where known, else unnamed/<number>.<kind>",
    .minOperands = 2,
    .maxOperands = kAnyNumber,
    .flags = {"--force", "--skip-existing", "--newer", "--no-check"},
    .valueOptions = {"--names"},
    .exclusiveOptions = {{"--force", "--skip-existing"},
                         {"--force", "--newer"},
                         {"--skip-existing", "--newer"}},
    .options =
        "  <pattern>                    names (*, ?, ** across folders) or #numbers to extract\n"
        "  --names <tree>|<names-file>  write files by these names; without it, by the names the pack\n"
        "                               gives back by itself; the others go to unnamed/\n"
        "                               (patterns match given names and names found in the pack's\n"
        "                               files, never a guess)\n"
        "  --force                      overwrite files that exist (without an option: a file that\n"
        "                               exists stops the run before anything is written)\n"
        "  --skip-existing              leave files that exist as they are (the summary names them)\n"
        "  --newer                      overwrite a file that exists only when the pack was modified\n"
        "                               after it (the entries carry no time: the pack file's counts)\n"
        "  --no-check                   write files whose bytes do not match their data sum too\n",
    .example =
        "pakforge extract scene.pak out --names names.txt\npakforge extract art.pak out textures/*.tga",
    .run = RunExtract,
};

}  // namespace pakforge
