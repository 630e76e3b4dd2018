// pakforge cat <pack> <name>... [--names <tree>|<names-file>]
//
// Writes the contents of the chosen files to standard output as the game reads
// them (decoded when compressed): pattern by pattern, as cat takes its files,
// and each pattern's files in entry order. A file whose bytes do not match its
// data sum is left out and named on stderr, the others are written, and the
// exit status says so (--no-check writes it too). Every pattern must choose something
// and every chosen file must decode before the first byte is written, so a
// failed run writes nothing.
#include <cstdio>
#include <vector>

#include "packformat/name_encoding.h"
#include "packtools/pack_listing.h"
#include "packtools/pack_verify.h"
#include "tools/pakforge/cli/command_row.h"
#include "tools/pakforge/content/entry_contents.h"
#include "tools/pakforge/content/pack_input.h"
#include "tools/pakforge/names/entry_pattern.h"
#include "tools/pakforge/names/known_names.h"
#include "tools/pakforge/output/binary_stdout.h"
#include "tools/pakforge/output/messages.h"
#include "tools/pakforge/output/path_text.h"
#include "tools/pakforge/safe_write/replace_file.h"

namespace pakforge {

int RunCat(const Invocation& invocation) {
  const std::filesystem::path packPath = PathFromUtf8(invocation.operands[0]);
  std::vector<EntryPattern> patterns;
  std::string error;
  if (!ParsePatterns(std::span(invocation.operands).subspan(1), patterns, error)) return Fail(error);
  PackInput pack;
  if (!ReadPackInput(packPath, pack, error)) return Fail(error);
  NameRequest request{.patterns = patterns};
  if (const std::string* names = invocation.Value("--names")) request.namesSource = PathFromUtf8(*names);
  KnownNames known;
  if (!LoadKnownNames(pack.file, pack.entries, request, known, error)) return Fail(error);
  // The files of each pattern, in the order they are written.
  std::vector<uint32_t> files;
  for (size_t p = 0; p < patterns.size(); ++p) {
    EntryChoice choice;
    if (!SelectEntries(std::span(patterns).subspan(p, 1), std::span(invocation.operands).subspan(1 + p, 1),
                       pack.entries, known, PathToUtf8(packPath), choice, error)) {
      return Fail(error + "; nothing written");
    }
    for (uint32_t i = 0; i < pack.entries.size(); ++i) {
      if (choice.chosen[i] && !IsDirectory(pack.entries[i])) files.push_back(i);
    }
  }
  // A file whose bytes fail their data sum is left out, as the game refuses it.
  size_t damaged = 0;
  if (!invocation.Has("--no-check")) {
    std::erase_if(files, [&](uint32_t i) {
      if (DataSumMatches(pack.bytes(), pack.entries[i])) return false;
      const std::string label =
          known.paths[i].empty() ? std::string() : " (" + packformat::Windows1252ToUtf8(known.paths[i]) + ")";
      PrintText(stderr,
                "pakforge: %s: entry %s%s left out: its bytes do not match its data sum, and the game "
                "refuses it (--no-check writes it)\n",
                PathToUtf8(packPath).c_str(), packformat::EntryNumber(i).c_str(), label.c_str());
      ++damaged;
      return true;
    });
  }
  std::vector<uint8_t> decoded;
  std::span<const uint8_t> contents;
  for (const uint32_t i : files) {
    packformat::PackProblem problem{};
    if (!EntryContents(pack.bytes(), pack.entries[i], decoded, contents, &problem)) {
      problem.entryIndex = i;
      return Fail(PathToUtf8(packPath) + ": " + packformat::DescribePackProblem(problem) +
                  "; nothing written");
    }
  }
  MakeStdoutBinary();
  for (const uint32_t i : files) {
    EntryContents(pack.bytes(), pack.entries[i], decoded, contents);
    if (!WriteBytes(stdout, contents.data(), contents.size(), "standard output", error)) return Fail(error);
    pack.Release(pack.entries[i]);
  }
  if (damaged != 0) {
    static_cast<void>(std::fflush(stdout));
    return Fail(PathToUtf8(packPath) + ": " + std::to_string(damaged) +
                " of the chosen files left out: damaged");
  }
  return kExitSuccess;
}

extern const CommandRow kCatCommand{
    .name = "cat",
    .usage = "<pack> <name>... [--names <tree>|<names-file>] [--no-check]",
    .summary = "the contents of the chosen files to standard output",
    .minOperands = 2,
    .maxOperands = kAnyNumber,
    .flags = {"--no-check"},
    .valueOptions = {"--names"},
    .options =
        "  <name>                       a name, a pattern (*, ?, ** across folders) or #number\n"
        "  --names <tree>|<names-file>  names for patterns to match (plain names need none)\n"
        "  --no-check                   write files whose bytes do not match their data sum too\n",
    .example = "pakforge cat scene.pak data/scene.txt > scene.txt\npakforge cat scene.pak '#2'",
    .run = RunCat,
};

}  // namespace pakforge
