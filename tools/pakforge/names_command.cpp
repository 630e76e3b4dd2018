// pakforge names <pack> [<tree>|<names-file>|<file>...] [--out <names-file>]
#include <cstdio>
#include <system_error>
#include <vector>

#include "packformat/mapped_file.h"
#include "packformat/name_encoding.h"
#include "packformat/name_recovery.h"
#include "packformat/pack_tree.h"
#include "packformat/pack_verify.h"
#include "packformat/pack_writer.h"
#include "tools/pakforge/commands.h"
#include "tools/pakforge/names_source.h"
#include "tools/pakforge/output_check.h"
#include "tools/pakforge/replace_file.h"

namespace pakforge {
namespace {

namespace fs = std::filesystem;
using namespace packformat;

// A tree gives its paths; any other file gives its words: a names file its
// lines, game data or a program the names it mentions.
bool AddCandidatesFrom(const fs::path& source, NameCandidates& candidates, std::string& error) {
  // With an error_code, is_directory does not throw: a missing path just counts as no directory
  // and reaches ReadFileBytes below, whose failure carries the message.
  std::error_code ec;
  if (fs::is_directory(source, ec)) {
    std::vector<std::string> paths;
    if (!ReadNameSource(source, paths, error)) return false;
    for (const std::string& path : paths) candidates.AddPath(path);
    return true;
  }
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(source, bytes, error)) return false;
  std::string text;
  // Text that converts from UTF-8 is searched as Windows-1252, the encoding pack names are hashed
  // in. The two bytes C3 A9 become the single byte E9, for example.
  if (Utf8ToWindows1252(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), text)) {
    candidates.AddTextFrom(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  } else {
    // Bytes that do not convert, such as those of a program or of a list already in Windows-1252,
    // are searched as they stand.
    candidates.AddTextFrom(bytes);
  }
  return true;
}

}  // namespace

int RunNames(const Invocation& invocation) {
  // Operand 0 must be present; it is read without a check here.
  const fs::path packPath = PathFromUtf8(invocation.operands[0]);
  std::string error;
  const std::string* out = invocation.Value("--out");
  // Checked before the pack is opened, so that an unusable output path fails before the long
  // search and not after it.
  if (out != nullptr && !CheckOutputFile(PathFromUtf8(*out), error)) return Fail(error);
  MappedFile map;
  if (!map.Open(packPath, error)) return Fail(error);
  const std::span<const uint8_t> pack = map.bytes();
  VerifyProblem problem;
  // The directory is decoded only once the header check finds no problem, since DecodeDirectory
  // has no way to report one here.
  if (FindHeaderProblem(pack, problem))
    return Fail(PathToUtf8(packPath) + ": " + DescribeVerifyProblem(problem));
  const std::vector<PackEntry> entries = DecodeDirectory(pack);

  NameCandidates candidates;
  candidates.AddCommonNames();
  // One entry at a time, each giving its pages back once read.
  for (const PackEntry& entry : entries) {
    AddCandidatesFromPack(pack, std::span(&entry, 1), candidates);
    if (!IsDirectory(entry)) map.Release(entry.dataOffset, BytesReadFrom(entry));
  }
  // Starts at 1 because operand 0 is the pack. With no further operands the names come from the
  // pack and the common list alone.
  for (size_t i = 1; i < invocation.operands.size(); ++i) {
    if (!AddCandidatesFrom(PathFromUtf8(invocation.operands[i]), candidates, error)) return Fail(error);
  }
  const std::vector<std::string> paths = RecoverNames(entries, candidates);

  // Index 0, the root, has no name to recover, so both numbers leave it out: a pack of 4 entries
  // reports at most 3 of 3. The total below tests for an empty directory first, because 0 - 1 in
  // size_t would wrap to a huge count.
  size_t named = 0;
  for (size_t i = 1; i < paths.size(); ++i) named += paths[i].empty() ? 0 : 1;
  const std::string text = NamesFileText(paths);
  if (out != nullptr) {
    const fs::path target = PathFromUtf8(*out);
    const auto write = [&](std::FILE* file, std::string& writeError) {
      return WriteBytes(file, text.data(), text.size(), target, writeError);
    };
    if (!WriteFileReplacing(target, write, error)) return Fail(error);
  } else {
    // A short count means that stdout took only part of the list, which fails the command.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
      return Fail("cannot write the names");
  }
  // With the names on stdout, the count goes to stderr.
  std::fprintf(invocation.Value("--out") ? stdout : stderr, "%s: recovered %zu of %zu names\n",
               PathToUtf8(packPath).c_str(), named, entries.empty() ? size_t{0} : entries.size() - 1);
  // Damage does not stop the recovery: the names are already written when it is reported, and the
  // report decides the exit status.
  return ReportDamage(packPath, pack);
}

}  // namespace pakforge
