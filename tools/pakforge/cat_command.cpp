// pakforge cat <pack> <name>... [--names <tree>|<names-file>]
//
// Writes the contents of the chosen files to standard output as the game reads
// them (decoded when compressed): pattern by pattern, as cat takes its files,
// and each pattern's files in entry order. Every pattern must choose something
// and every chosen file must decode before the first byte is written, so a
// failed run writes nothing.
#include <cstdio>
#include <vector>

#include "packformat/pack_listing.h"
#include "tools/pakforge/binary_stdout.h"
#include "tools/pakforge/commands.h"
#include "tools/pakforge/entry_contents.h"
#include "tools/pakforge/entry_pattern.h"
#include "tools/pakforge/names_source.h"
#include "tools/pakforge/pack_input.h"
#include "tools/pakforge/replace_file.h"

namespace pakforge {

int RunCat(const Invocation& invocation) {
  const std::filesystem::path packPath = PathFromUtf8(invocation.operands[0]);
  std::vector<EntryPattern> patterns;
  std::string error;
  if (!ParsePatterns(std::span(invocation.operands).subspan(1), patterns, error)) return Fail(error);
  std::vector<std::string> given = LiteralNames(patterns);
  PackInput pack;
  if (!ReadPackInput(packPath, pack, error)) return Fail(error);
  if (const std::string* names = invocation.Value("--names");
      names != nullptr && !ReadNameSource(PathFromUtf8(*names), given, error)) {
    return Fail(error);
  }
  const std::vector<std::string> known = packformat::ResolveEntryPaths(pack.entries, given);
  // The files of each pattern, in the order they are written.
  std::vector<uint32_t> files;
  for (size_t p = 0; p < patterns.size(); ++p) {
    const EntryChoice choice = ChooseEntries(std::span(patterns).subspan(p, 1), pack.entries, known);
    if (!choice.unmatched.empty()) {
      return Fail("'" + invocation.operands[1 + p] + "': no entry of " + PathToUtf8(packPath) +
                  " matches; nothing written");
    }
    for (uint32_t i = 0; i < pack.entries.size(); ++i) {
      if (choice.chosen[i] && !IsDirectory(pack.entries[i])) files.push_back(i);
    }
  }
  std::vector<uint8_t> decoded;
  std::span<const uint8_t> contents;
  for (const uint32_t i : files) {
    if (!EntryContents(pack.bytes(), pack.entries[i], decoded, contents)) {
      return Fail(PathToUtf8(packPath) + ": entry " + packformat::EntryNumber(i) +
                  ": LZO1X stream does not decode; nothing written");
    }
  }
  MakeStdoutBinary();
  for (const uint32_t i : files) {
    EntryContents(pack.bytes(), pack.entries[i], decoded, contents);
    if (!WriteBytes(stdout, contents.data(), contents.size(), "standard output", error)) return Fail(error);
    pack.Release(pack.entries[i]);
  }
  return kExitSuccess;
}

}  // namespace pakforge
