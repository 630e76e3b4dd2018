/*
 * Rewrites a pack under its lock: the directory is read into a plan, the caller's edit changes
 * that plan, and the result is streamed to a new file that takes the old one's place. The stamp
 * taken before the pack is opened and the directory bytes kept in the plan are compared again
 * before the replacement, since a program that takes no lock may have written in between. A dry
 * run, or a run with nothing to change, returns success before Replace is called.
 */
#include "tools/pakforge/safe_write/pack_rewrite.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "packformat/pack_tree.h"
#include "packformat/stream_position.h"
#include "packtools/mapped_file.h"
#include "packtools/pack_edit.h"
#include "packtools/pack_listing.h"
#include "packtools/pack_verify.h"
#include "packtools/pack_writer.h"
#include "tools/pakforge/content/entry_contents.h"
#include "tools/pakforge/output/messages.h"
#include "tools/pakforge/output/path_text.h"
#include "tools/pakforge/output/progress.h"
#include "tools/pakforge/output/verbosity.h"
#include "tools/pakforge/safe_write/leftovers.h"
#include "tools/pakforge/safe_write/pack_lock.h"
#include "tools/pakforge/safe_write/pack_stamp.h"
#include "tools/pakforge/safe_write/replace_file.h"
#include "tools/pakforge/safe_write/scratch_file.h"

namespace pakforge {
namespace {

// Whether the file at path still starts with head (the header and directory
// the edit read).
bool StartsWith(EditFiles& files, const std::filesystem::path& path, const std::vector<uint8_t>& head) {
  const OwnedFile file = files.OpenForReading(path);
  if (file == nullptr) return false;
  std::vector<uint8_t> now(head.size());
  // A file that is now shorter than head gives a short read and counts as changed: with a 64-byte
  // head and 40 bytes left, fread returns 40 and the contents are not compared.
  return std::fread(now.data(), 1, now.size(), file.get()) == now.size() && now == head;
}

// Removes the temporary files of earlier killed runs; the caller holds the lock.
void RemoveLeftovers(const std::filesystem::path& packPath) {
  for (const std::filesystem::path& leftover : LeftoverTemporaries(packPath)) {
    std::error_code ec;
    if (std::filesystem::remove(leftover, ec))
      std::fprintf(stderr, "pakforge: removed %s, left by an earlier pakforge that was stopped\n",
                   PathToUtf8(leftover).c_str());
  }
}

// Names on stderr every file of the pack whose bytes do not match its
// dataSum: the edit copies it as it is, and the game will still refuse it.
void WarnOfDamagedEntries(const std::filesystem::path& packPath) {
  packformat::MappedFile map;
  std::string error;
  // A pack that cannot be mapped only loses its warnings; the edit goes on with its own stream.
  if (!map.Open(packPath, error)) return;
  const std::vector<packformat::PackEntry> entries = packformat::DecodeDirectory(map.bytes());
  for (uint32_t i = 0; i < entries.size(); ++i) {
    if (IsDirectory(entries[i])) continue;
    if (!DataSumMatches(map.bytes(), entries[i])) {
      std::fprintf(stderr,
                   "pakforge: %s: entry %s is damaged (its bytes do not match its data sum): the edit keeps "
                   "it as it is unless it replaces or removes it\n",
                   PathToUtf8(packPath).c_str(), packformat::EntryNumber(i).c_str());
    }
    map.Release(entries[i].dataOffset, packformat::BytesReadFrom(entries[i]));
  }
}

}  // namespace

int RewritePack(const EditContext& context, const std::filesystem::path& packPath,
                const RewriteOptions& options,
                const std::function<bool(packformat::EditPlan& plan, std::string& error)>& edit) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(packPath, ec)) {
    return Fail(PathError(packPath, ec ? ec.message() : "not a regular file"));
  }
  // A pack its owner made read-only stays as it is: replacing it would leave a
  // new, writable file in its place.
  const std::filesystem::perms permissions = std::filesystem::status(packPath, ec).permissions();
  // Only the owner's write bit counts: mode 0444 is refused, 0644 goes on. Permissions that cannot
  // be read do not stop the edit.
  if (!ec && (permissions & std::filesystem::perms::owner_write) == std::filesystem::perms::none)
    return Fail(PathToUtf8(packPath) + " is read-only; the pack is left as it is");
  std::string error;
  // Declared before the stream and the scratch file, so that on every return it is destroyed after
  // them and the pack stays locked until both are gone.
  FileLock lock;
  if (!LockPack(packPath, options.wait, lock, error)) return Fail(error);
  // Needs the lock: without it, a temporary file found here could belong to an edit that is still
  // running.
  RemoveLeftovers(packPath);
  FileStamp before;
  std::string reason;
  // Taken before the pack is opened, so that a change made while the directory is being read shows
  // against this stamp at the final comparison.
  if (!context.files.Stamp(packPath, before, reason)) return Fail(PathError(packPath, reason));
  const uint64_t length = before.length;
  OwnedFile in = context.files.OpenForReading(packPath);
  if (in == nullptr) return Fail(PathError(packPath, std::generic_category().message(errno)));
  packformat::EditPlan plan;
  std::vector<std::string> salvaged;
  std::vector<packformat::PackProblem> problems;
  // Salvage is asked for only with --force. A failure that lists no problems carries its reason in
  // error; otherwise the message is built from the list.
  if (!packformat::PlanCompact(in.get(), length, plan, problems, error,
                               options.force ? &salvaged : nullptr)) {
    if (problems.empty()) return Fail(PathToUtf8(packPath) + ": " + error);
    const bool salvageable = !packformat::LeavesNoTree(problems);
    const std::string damage = packformat::DescribeDamage(PathToUtf8(packPath), problems);
    return Fail(salvageable ? damage + "; the pack is left as it is (--force writes what is sound)" : damage);
  }
  for (const std::string& line : salvaged)
    std::fprintf(stderr, "pakforge: %s: --force: %s\n", PathToUtf8(packPath).c_str(), line.c_str());
  WarnOfDamagedEntries(packPath);
  // A salvaged pack is written even without dead bytes, because stopping here would leave the
  // damage in place.
  if (options.compactOnly && salvaged.empty() && packformat::CountDeadBytes(length, plan.entries) == 0) {
    Summary("%s: no dead space; left as it is\n", PathToUtf8(packPath).c_str());
    return kExitSuccess;
  }
  // The new contents wait on disk beside the pack, so that the edit holds one
  // file in memory at a time however much it adds or changes.
  ScratchFile scratch;
  // A dry run needs the scratch file too, since edit runs before the dry run returns.
  if (!scratch.Open(packPath, error)) return Fail(error);
  plan.stage = scratch.stream();
  if (!edit(plan, error)) return Fail(PathToUtf8(packPath) + ": " + error);
  if (plan.nothingToChange) {
    Summary("%s: nothing to change; left as it is\n", PathToUtf8(packPath).c_str());
    return kExitSuccess;
  }
  if (options.dryRun) {
    // With 1100 bytes now and 1000 after, compact reports 100 freed. Should the plan come out
    // longer, it reports 0, because the unsigned difference would wrap to a huge number.
    const uint64_t after = packformat::EditedPackLength(plan);
    if (options.compactOnly) {
      Summary("%s: dry run, nothing written: compact would free %llu bytes (%llu bytes now, %llu after)\n",
              PathToUtf8(packPath).c_str(),
              static_cast<unsigned long long>(length > after ? length - after : 0),
              static_cast<unsigned long long>(length), static_cast<unsigned long long>(after));
    } else {
      Summary("%s: dry run, nothing written (the pack would hold %zu entries, %llu bytes; %llu bytes now)\n",
              PathToUtf8(packPath).c_str(), plan.entries.size(), static_cast<unsigned long long>(after),
              static_cast<unsigned long long>(length));
    }
    return kExitSuccess;
  }
  uint64_t written = 0;
  const auto write = [&](std::FILE* out, std::string& writeError) {
    Progress progress("writing " + PathToUtf8(packPath), length);
    std::string why;
    const bool ok = packformat::WriteEditedPack(plan, in.get(), out, why,
                                                [&](uint64_t bytes) { progress.Advance(bytes); });
    if (!ok) writeError = PathToUtf8(packPath) + ": " + why;
    // The position after the last byte is the new pack's length. It is read here because the
    // stream is lent for this call only, while the summary comes after the replacement.
    written = ok ? static_cast<uint64_t>(packformat::TellStream(out)) : 0;
    // The old pack is closed before the new one takes its name: Windows does
    // not replace a file that is still open.
    in.reset();
    return ok;
  };
  const auto unchanged = [&](std::string& changeError) {
    // The hook runs first, so that a change made during it is still seen by the comparison.
    if (context.beforeRename) context.beforeRename();
    FileStamp after;
    std::string why;
    // The bytes are read only when the stamp matches; a pack that cannot be stamped or opened is
    // reported as changed too.
    if (context.files.Stamp(packPath, after, why) && after == before &&
        StartsWith(context.files, packPath, plan.oldHead))
      return true;
    changeError = PathToUtf8(packPath) + ": " + kPackChanged;
    return false;
  };
  if (!context.files.Replace(packPath, write, error, context.kinds, unchanged)) return Fail(error);
  Summary("%s: %zu entries, %llu bytes (was %llu bytes)\n", PathToUtf8(packPath).c_str(), plan.entries.size(),
          static_cast<unsigned long long>(written), static_cast<unsigned long long>(length));
  return kExitSuccess;
}

}  // namespace pakforge
