// pakforge build <tree> <pack> [--compress]
#include <algorithm>
#include <cstdio>
#include <vector>

#include "packformat/pack_writer.h"
#include "tools/pakforge/commands.h"
#include "tools/pakforge/progress.h"
#include "tools/pakforge/replace_file.h"

namespace pakforge {

// Streams bytes into out in pieces of 1 MiB, advancing a progress line.
bool WritePackBytes(std::FILE* out, std::span<const uint8_t> bytes, const std::filesystem::path& target,
                    std::string& error) {
  constexpr size_t kPiece = size_t{1} << 20;
  Progress progress("writing " + PathToUtf8(target), bytes.size());
  // The last piece takes what is left: 2.5 MiB goes out as 1, 1 and 0.5 MiB. An empty span skips
  // the loop and counts as success.
  for (size_t at = 0; at < bytes.size(); at += kPiece) {
    const size_t length = std::min(kPiece, bytes.size() - at);
    if (!WriteBytes(out, bytes.data() + at, length, target, error)) return false;
    progress.Advance(length);
  }
  return true;
}

int RunBuild(const Invocation& invocation) {
  const std::filesystem::path tree = PathFromUtf8(invocation.operands[0]);
  const std::filesystem::path target = PathFromUtf8(invocation.operands[1]);
  std::string error;
  std::vector<packformat::PackItem> items;
  std::vector<uint8_t> pack;
  // The order matters: BuildPack works on the items ReadTree filled in, and || skips it when
  // reading failed, so error keeps the first reason.
  if (!packformat::ReadTree(tree, items, error) ||
      !packformat::BuildPack(items, {.compress = invocation.Has("--compress")}, pack, error)) {
    return Fail(error);
  }
  // The finished pack holds its own bytes, so the items are dropped before the write begins.
  items.clear();
  const auto write = [&](std::FILE* out, std::string& writeError) {
    return WritePackBytes(out, pack, target, writeError);
  };
  // The target is touched only from here on; a tree that cannot be read or built has already
  // returned.
  if (!WriteFileReplacing(target, write, error)) return Fail(error);
  PrintText(stdout, "%s: %u entries, %zu bytes\n", PathToUtf8(target).c_str(),
            packformat::HeaderOf(pack).entryCount, pack.size());
  return kExitSuccess;
}

}  // namespace pakforge
