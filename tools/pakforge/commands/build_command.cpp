// pakforge build <tree> <pack> [--compress] [--exclude <pattern>|@<file>] [--force]
//
// A pack that exists is replaced only with --force, through a temporary file
// renamed over it when complete.
// The tree is listed first; each file is read (and compressed) only when its
// turn comes, so a build holds one file at a time, whatever the tree's size.
#include <cstdio>
#include <numeric>
#include <system_error>
#include <vector>

#include "packformat/name_encoding.h"
#include "packformat/stream_position.h"
#include "packtools/pack_size_limit.h"
#include "packtools/pack_writer.h"
#include "packtools/path_kind.h"
#include "tools/pakforge/cli/command_row.h"
#include "tools/pakforge/commands/edit_options.h"
#include "tools/pakforge/content/tree_filter.h"
#include "tools/pakforge/output/amount_text.h"
#include "tools/pakforge/output/messages.h"
#include "tools/pakforge/output/path_text.h"
#include "tools/pakforge/output/progress.h"
#include "tools/pakforge/output/verbosity.h"
#include "tools/pakforge/safe_write/output_check.h"
#include "tools/pakforge/safe_write/pack_lock.h"
#include "tools/pakforge/safe_write/replace_file.h"

namespace pakforge {
namespace {

// The pack's bytes into the temporary file, with a progress line over the
// tree's bytes.
class FileSink : public packformat::PackSink {
 public:
  FileSink(std::FILE* out, const std::filesystem::path& target, uint64_t total)
      : out_(out), target_(target), progress_("writing " + PathToUtf8(target), total) {}

  bool Append(std::span<const uint8_t> bytes) override {
    progress_.Advance(bytes.size());
    return WriteBytes(out_, bytes.data(), bytes.size(), target_, error_);
  }
  bool Rewrite(uint64_t offset, std::span<const uint8_t> bytes) override {
    if (offset == 0 && bytes.size() >= packformat::kHeaderSize)
      entryCount_ = packformat::DecodeHeader(bytes.data()).entryCount;
    const int64_t end = packformat::TellStream(out_);
    return packformat::SeekStream(out_, static_cast<int64_t>(offset), SEEK_SET) == 0 &&
           WriteBytes(out_, bytes.data(), bytes.size(), target_, error_) &&
           packformat::SeekStream(out_, end, SEEK_SET) == 0;
  }
  const std::string& error() const { return error_; }
  uint32_t entryCount() const { return entryCount_; }

 private:
  std::FILE* out_;
  std::filesystem::path target_;
  Progress progress_;
  std::string error_;
  uint32_t entryCount_ = 0;
};

// The size on disk of each item's file (0 for folders).
std::vector<uint64_t> FileSizes(const std::vector<packformat::PackItem>& items,
                                const std::vector<std::filesystem::path>& sources) {
  std::vector<uint64_t> sizes(items.size(), 0);
  for (size_t i = 0; i < items.size(); ++i) {
    std::error_code ec;
    if (!items[i].isDirectory) sizes[i] = std::filesystem::file_size(sources[i], ec);
    if (ec) sizes[i] = 0;
  }
  return sizes;
}

// Refuses, before anything is read or written, a pack of files stored as they
// are that would pass the format's limit; a compressed one is only known to
// pass it as it is written.
bool CheckPackFits(const std::vector<packformat::PackItem>& items, const std::vector<uint64_t>& sizes,
                   bool compress, const std::filesystem::path& target, std::string& error) {
  if (compress) return true;
  uint64_t length = 0;
  if (!packformat::StoredPackLength(items, sizes, length, error)) return false;
  if (length <= packformat::kLargestPack) return true;
  error = PathError(target, packformat::PackTooLarge(length) + "; nothing written");
  return false;
}

// -v: a line for each entry written, a folder with its '/' and a file with
// its size.
void PrintEntriesWritten(const std::vector<packformat::PackItem>& items,
                         const std::vector<std::filesystem::path>& sources) {
  if (!Verbose()) return;
  std::error_code ec;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string name = packformat::Windows1252ToUtf8(items[i].path);
    if (items[i].isDirectory) {
      Detail("%s/\n", name.c_str());
    } else {
      Detail("%s (%s)\n", name.c_str(), SizeText(std::filesystem::file_size(sources[i], ec)).c_str());
    }
  }
}

// Refuses a pack that exists unless force; "<pack>: exists: ..." in error.
bool CheckReplaceable(const std::filesystem::path& target, bool force, std::string& error) {
  if (force || packformat::SystemPathKinds().KindOf(target) == packformat::PathKind::kMissing) return true;
  error = PathError(target, "exists: use --force to replace it; nothing written");
  return false;
}

}  // namespace

int RunBuild(const Invocation& invocation) {
  const std::filesystem::path tree = PathFromUtf8(invocation.operands[0]);
  const std::filesystem::path target = PathFromUtf8(invocation.operands[1]);
  std::string error;
  std::vector<packformat::PackItem> items;
  std::vector<std::filesystem::path> sources;
  const bool force = invocation.Has("--force");
  if (!CheckOutputFile(target, error) || !CheckReplaceable(target, force, error)) return Fail(error);
  TreeFilter filter;
  if (!TreeFilter::FromInvocation(invocation, filter, error) ||
      !packformat::ListTree(tree, items, error, packformat::SystemPathKinds(), &sources)) {
    return Fail(error);
  }
  if (const size_t skipped = filter.Apply(items, &sources); skipped != 0)
    Detail("left out %zu files (the system's own, or --exclude)\n", skipped);
  const std::vector<uint64_t> sizes = FileSizes(items, sources);
  const bool compress = invocation.Has("--compress");
  if (!CheckPackFits(items, sizes, compress, target, error)) return Fail(error);
  FileLock lock;
  if (!LockPack(target, false, lock, error)) return Fail(error);
  uint32_t entryCount = 0;
  uint64_t length = 0;
  const auto write = [&](std::FILE* out, std::string& writeError) {
    FileSink sink(out, target, std::accumulate(sizes.begin(), sizes.end(), uint64_t{0}));
    if (!packformat::WritePack(items, sources, {.compress = compress}, sink, writeError)) {
      if (!sink.error().empty()) writeError = sink.error();
      return false;
    }
    length = static_cast<uint64_t>(packformat::TellStream(out));
    entryCount = sink.entryCount();
    return true;
  };
  // A pack that appeared while the tree was written is not replaced either.
  const auto beforeRename = [&](std::string& renameError) {
    if (invocation.context.beforeRename) invocation.context.beforeRename();
    return CheckReplaceable(target, force, renameError);
  };
  if (!WriteFileReplacing(target, write, error, packformat::SystemPathKinds(), beforeRename))
    return Fail(error);
  PrintEntriesWritten(items, sources);
  Summary("%s: %u entries, %llu bytes\n", PathToUtf8(target).c_str(), entryCount,
          static_cast<unsigned long long>(length));
  return kExitSuccess;
}

extern const CommandRow kBuildCommand{
    .name = "build",
    .usage = "<tree> <pack> [--compress] [--exclude <pattern>|@<file>] [--force]",
    .summary = "one entry per file and directory of the tree",
    .minOperands = 2,
    .maxOperands = 2,
    .flags = {"--compress", "--force"},
    .valueOptions = {"--exclude"},
    .options =
        "  --compress  store each file as LZO1X where that is smaller\n"
        "  --force     replace the pack when it exists (without it, an existing pack is "
        "refused)\n" PAKFORGE_EXCLUDE_OPTION,
    .example = "pakforge build mytree mymod.pak --compress",
    .run = RunBuild,
};

}  // namespace pakforge
