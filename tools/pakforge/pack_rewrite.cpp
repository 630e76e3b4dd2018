/*
 * Rewrites a pack under a lock without touching the old file until the new one is complete.
 * RewritePack stamps and opens the pack, plans a compact, lets the caller's edit change that plan,
 * and has WriteFileReplacing write the result and swap it in. Just before the swap the stamp and
 * the head of the old file are compared with what was read. The open input stream is shared by the
 * plan and the write step, so each way out has to close it exactly once.
 */
#include "tools/pakforge/pack_rewrite.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "packformat/name_encoding.h"
#include "packformat/pack_tree.h"
#include "packformat/stream_position.h"
#include "packtools/mapped_file.h"
#include "packtools/pack_listing.h"
#include "packtools/pack_verify.h"
#include "packtools/pack_writer.h"
#include "tools/pakforge/command_table.h"
#include "tools/pakforge/entry_contents.h"
#include "tools/pakforge/leftovers.h"
#include "tools/pakforge/pack_lock.h"
#include "tools/pakforge/pack_stamp.h"
#include "tools/pakforge/progress.h"
#include "tools/pakforge/replace_file.h"
#include "tools/pakforge/scratch_file.h"
#include "tools/pakforge/verbosity.h"

namespace pakforge {
namespace {

// On Windows the path is wide, so _wfopen also opens names the narrow code page cannot hold. Null
// means failure, with the reason in errno; the caller closes the stream.
std::FILE* OpenForReading(const std::filesystem::path& path) {
#ifdef _WIN32
  return _wfopen(path.c_str(), L"rb");
#else
  return std::fopen(path.c_str(), "rb");
#endif
}

// Whether the file at path still starts with head (the header and directory
// the edit read).
bool StartsWith(const std::filesystem::path& path, const std::vector<uint8_t>& head) {
  std::FILE* file = OpenForReading(path);
  if (file == nullptr) return false;
  std::vector<uint8_t> now(head.size());
  // A file now shorter than head gives a short read and counts as changed.
  const bool same = std::fread(now.data(), 1, now.size(), file) == now.size() && now == head;
  std::fclose(file);
  return same;
}

// Removes the temporary files of earlier killed runs; the caller holds the lock.
void RemoveLeftovers(const std::filesystem::path& packPath) {
  for (const std::filesystem::path& leftover : LeftoverTemporaries(packPath)) {
    std::error_code ec;
    // remove returns true only when it deleted something, so a file already gone or one that
    // cannot be deleted prints nothing and does not stop the edit.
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
  // This pass only warns, so a pack that cannot be mapped is no error here; RewritePack reads it
  // through its own stream.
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
    // Summing reads the whole file's bytes, so they are released before the next entry.
    map.Release(entries[i].dataOffset, packformat::BytesReadFrom(entries[i]));
  }
}

}  // namespace

RewriteOptions EditOptionsOf(const Invocation& invocation) {
  // compactOnly is not set from the command line here and stays false; a caller that wants it sets
  // it afterwards.
  return {.force = invocation.Has("--force"),
          .wait = invocation.Has("--wait"),
          .dryRun = invocation.Has("--dry-run")};
}

namespace {

std::function<void()>& MomentBeforeRename() {
  // A static inside the function is built on first use, so the hook can be set at any point of
  // program start.
  static std::function<void()> hook;
  return hook;
}

}  // namespace

void SetBeforeRename(std::function<void()> hook) { MomentBeforeRename() = std::move(hook); }

int RewritePack(const std::filesystem::path& packPath, const RewriteOptions& options,
                const std::function<bool(packformat::EditPlan& plan, std::string& error)>& edit) {
  std::error_code ec;
  // ec tells the two failures apart: it is set when the path cannot be examined, and clear when
  // the path exists but is, say, a directory.
  if (!std::filesystem::is_regular_file(packPath, ec)) {
    return Fail(PathError(packPath, ec ? ec.message() : "not a regular file"));
  }
  std::string error;
  FileLock lock;
  // The lock object lives until this function returns, so it spans planning, writing and the swap.
  if (!LockPack(packPath, options.wait, lock, error)) return Fail(error);
  // Only after locking: without the lock, these could be the files another pakforge is still
  // writing.
  RemoveLeftovers(packPath);
  FileStamp before;
  std::string reason;
  // Stamped before the pack is opened, so that a change between the two steps shows up as a
  // different stamp at the end.
  if (!ReadStamp(packPath, before, reason)) return Fail(PathError(packPath, reason));
  const uint64_t length = before.length;
  std::FILE* in = OpenForReading(packPath);
  if (in == nullptr) return Fail(PathError(packPath, std::generic_category().message(errno)));
  packformat::EditPlan plan;
  std::vector<std::string> salvaged;
  // Without --force the planner gets no list to put salvage notes in, and damage ends the edit
  // here.
  if (!packformat::PlanCompact(in, length, plan, error, options.force ? &salvaged : nullptr)) {
    std::fclose(in);
    // The prefix completes the sentence: "damaged: ..." becomes "<pack> is damaged: ...", with the
    // hint about --force added.
    if (error.starts_with("damaged: ")) {
      return Fail(PathToUtf8(packPath) + " is " + error +
                  "; the pack is left as it is (--force writes what is sound)");
    }
    return Fail(PathToUtf8(packPath) + ": " + error);
  }
  for (const std::string& line : salvaged)
    std::fprintf(stderr, "pakforge: %s: --force: %s\n", PathToUtf8(packPath).c_str(), line.c_str());
  WarnOfDamagedEntries(packPath);
  // A salvaged pack is rewritten even without dead space, because the plan already differs from
  // the file on disk.
  if (options.compactOnly && salvaged.empty() && packformat::CountDeadBytes(length, plan.entries) == 0) {
    std::fclose(in);
    Summary("%s: no dead space; left as it is\n", PathToUtf8(packPath).c_str());
    return kExitSuccess;
  }
  // The new contents wait on disk beside the pack, so that the edit holds one
  // file in memory at a time however much it adds or changes.
  ScratchFile scratch;
  if (!scratch.Open(packPath, error)) {
    std::fclose(in);
    return Fail(error);
  }
  // The stage must be set before edit runs, as that is where edit puts new contents. scratch stays
  // in scope until the write has read them back.
  plan.stage = scratch.stream();
  // edit changes only the plan and the scratch file, so the pack is still whole if it fails.
  if (!edit(plan, error)) {
    std::fclose(in);
    return Fail(PathToUtf8(packPath) + ": " + error);
  }
  if (plan.nothingToChange) {
    std::fclose(in);
    Summary("%s: nothing to change; left as it is\n", PathToUtf8(packPath).c_str());
    return kExitSuccess;
  }
  // Tested after edit, so a dry run meets the same errors as a real one and can count the planned
  // entries.
  if (options.dryRun) {
    std::fclose(in);
    Summary("%s: dry run, nothing written (the pack would hold %zu entries)\n", PathToUtf8(packPath).c_str(),
            plan.entries.size());
    return kExitSuccess;
  }
  uint64_t written = 0;
  // Runs inside WriteFileReplacing. It captures in by reference and sets it to null after closing,
  // which tells the code after the call that nothing is left to close.
  const auto write = [&](std::FILE* out, std::string& writeError) {
    Progress progress("writing " + PathToUtf8(packPath), length);
    std::string why;
    const bool ok =
        packformat::WriteEditedPack(plan, in, out, why, [&](uint64_t bytes) { progress.Advance(bytes); });
    if (!ok) writeError = PathToUtf8(packPath) + ": " + why;
    // The position at the end of the output is the new pack's size, taken here while the stream is
    // still open.
    written = ok ? static_cast<uint64_t>(packformat::TellStream(out)) : 0;
    // The old pack is closed before the new one takes its name: Windows does
    // not replace a file that is still open.
    std::fclose(in);
    in = nullptr;
    return ok;
  };
  // The last check before the swap; false keeps the old pack in place.
  const auto unchanged = [&](std::string& changeError) {
    // The hook is normally empty, and calling an empty std::function would throw.
    if (MomentBeforeRename()) MomentBeforeRename()();
    FileStamp after;
    std::string why;
    // The stamp alone could miss an edit that leaves it equal, so the header and directory bytes
    // are compared as well.
    if (ReadStamp(packPath, after, why) && after == before && StartsWith(packPath, plan.oldHead)) return true;
    changeError = PathToUtf8(packPath) + ": " + kPackChanged;
    return false;
  };
  const bool replaced = WriteFileReplacing(packPath, write, error, packformat::SystemPathKinds(), unchanged);
  // Still open only if the replacement failed before write was called.
  if (in != nullptr) std::fclose(in);
  if (!replaced) return Fail(error);
  Summary("%s: %zu entries, %llu bytes (was %llu bytes)\n", PathToUtf8(packPath).c_str(), plan.entries.size(),
          static_cast<unsigned long long>(written), static_cast<unsigned long long>(length));
  return kExitSuccess;
}

bool PackNameFromUtf8(const std::string& utf8, std::string& name, std::string& error) {
  if (packformat::Utf8ToWindows1252(utf8, name)) return true;
  error = "name '" + utf8 + "' cannot be written in Windows-1252, the encoding of names in packs";
  return false;
}

int ReadNameAndFile(const Invocation& invocation, std::string& name, std::vector<uint8_t>& contents) {
  std::string error;
  // The name is converted first, so a bad one fails before the file is read. Operands 1 and 2 must
  // exist, as neither is checked here.
  if (!PackNameFromUtf8(invocation.operands[1], name, error) ||
      !packformat::ReadFileBytes(PathFromUtf8(invocation.operands[2]), contents, error)) {
    return Fail(error);
  }
  return kExitSuccess;
}

}  // namespace pakforge
