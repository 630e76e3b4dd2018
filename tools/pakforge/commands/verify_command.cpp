// pakforge verify <pack> [--json]
#include <cstdio>
#include <vector>

#include "packformat/pack_tree.h"
#include "packtools/content_kind.h"
#include "packtools/mapped_file.h"
#include "packtools/pack_verify.h"
#include "packtools/pack_writer.h"
#include "tools/pakforge/cli/command_row.h"
#include "tools/pakforge/output/json_text.h"
#include "tools/pakforge/output/messages.h"
#include "tools/pakforge/output/path_text.h"
#include "tools/pakforge/output/verbosity.h"
#include "tools/pakforge/safe_write/leftovers.h"

namespace pakforge {
namespace {

using namespace packformat;

// Words 0 and 1 and the mark are reported only when a pack header was read.
std::string HeaderWords(const VerifyReport& report) {
  // null keeps a header that was not read apart from one whose words are zero. The longest text,
  // two ten-digit numbers with brackets, comma and space, is 24 characters and fits the buffer.
  if (!report.headerRead) return "null";
  char words[32];
  std::snprintf(words, sizeof words, "[%u, %u]", report.word0, report.word1);
  return words;
}

// The archive format the file turned out to be, or null.
std::string ArchiveJson(const VerifyReport& report) {
  // The first foreign archive problem decides. found holds an ArchiveKind only under this code, so
  // the cast must stay behind the test.
  for (const PackProblem& problem : report.problems) {
    if (problem.code == PackProblemCode::kForeignArchive)
      return JsonString(ArchiveKindName(static_cast<ArchiveKind>(problem.found)));
  }
  return "null";
}

// Prints one object in pieces: the first call leaves the problems array open, the loop fills it
// and the last call closes both. Every string goes through JsonString, which also supplies the
// quotes, so the format has none around those values.
void PrintJson(const std::string& pack, const VerifyReport& report) {
  const PackSummary& s = report.summary;
  // ok depends on the problems alone; a foreign mark does not make it false. pakforgeMark has
  // three values: null without a header, false for a foreign mark, true otherwise. The casts make
  // the 64-bit counts match %llu on every platform.
  PrintText(
      stdout,
      "{\"pack\": %s, \"ok\": %s, \"entries\": %u, \"directories\": %u, \"storedFiles\": %u, "
      "\"compressedFiles\": %u, \"unpackedBytes\": %llu, \"storedBytes\": %llu, \"packBytes\": %llu, "
      "\"deadBytes\": %llu, \"deadPercent\": %s, \"headerWords\": %s, \"pakforgeMark\": %s, "
      "\"archive\": %s, \"problems\": [",
      JsonString(pack).c_str(), report.problems.empty() ? "true" : "false", s.entryCount, s.directoryCount,
      s.storedFileCount, s.compressedFileCount, static_cast<unsigned long long>(s.unpackedBytes),
      static_cast<unsigned long long>(s.storedBytes), static_cast<unsigned long long>(s.packBytes),
      static_cast<unsigned long long>(s.deadBytes), DeadPercent(s).c_str(), HeaderWords(report).c_str(),
      !report.headerRead ? "null" : (report.foreignMark ? "false" : "true"), ArchiveJson(report).c_str());
  for (size_t i = 0; i < report.problems.size(); ++i) {
    // The comma goes before each object but the first, so no problems give [] and there is never a
    // trailing comma.
    PrintText(stdout, "%s{\"entry\": %u, \"text\": %s}", i == 0 ? "" : ", ", report.problems[i].entryIndex,
              JsonString(DescribePackProblem(report.problems[i])).c_str());
  }
  PrintText(stdout, "]}\n");
}

void PrintReport(const std::string& pack, const VerifyReport& report) {
  for (const PackProblem& problem : report.problems)
    PrintText(stdout, "%s\n", DescribePackProblem(problem).c_str());
  // A foreign mark is only a note: it is not counted below and a pack that has one can still be
  // ok.
  if (report.headerRead && report.foreignMark) {
    PrintText(
        stdout,
        "note: header words 0 and 1 are %08X %08X, not pakforge's %08X %08X (the game does not read them)\n",
        report.word0, report.word1, kWriterMarkWord0, kWriterMarkWord1);
  }
  if (!report.problems.empty()) {
    PrintText(stdout, "%s: %zu problem%s\n", pack.c_str(), report.problems.size(),
              report.problems.size() == 1 ? "" : "s");
  } else {
    Summary("ok: %s\n", DescribeSummary(report.summary).c_str());
  }
}

}  // namespace

// The exit status follows the problems found, in both output forms. Leftover temporary files and a
// foreign mark are mentioned but do not change it.
int RunVerify(const Invocation& invocation) {
  const std::filesystem::path packPath = PathFromUtf8(invocation.operands[0]);
  std::string error;
  MappedFile pack;
  if (!pack.Open(packPath, error)) return Fail(error);
  // The callback gives back the part of the mapping an entry's check has read, so that verifying a
  // large pack need not keep all of it in memory.
  const VerifyReport report = VerifyPack(
      pack.bytes(), [&](const PackEntry& entry) { pack.Release(entry.dataOffset, BytesReadFrom(entry)); });
  // A temporary file beside the pack is what a stopped edit left.
  for (const std::filesystem::path& leftover : LeftoverTemporaries(packPath)) {
    // With --json the note moves to stderr, so that stdout holds nothing but the JSON object.
    std::fprintf(
        invocation.Has("--json") ? stderr : stdout,
        "note: %s is a temporary file left by a pakforge that was stopped; the next edit of the pack "
        "removes it\n",
        PathToUtf8(leftover).c_str());
  }
  if (invocation.Has("--json")) {
    PrintJson(PathToUtf8(packPath), report);
  } else {
    PrintReport(PathToUtf8(packPath), report);
  }
  return report.problems.empty() ? kExitSuccess : kExitFailure;
}

// --json must be listed in flags, as RunVerify asks for it by that name.
extern const CommandRow kVerifyCommand{
    .name = "verify",
    .usage = "<pack> [--json]",
    .summary = "header, magic word, directory CRC, ranges, data sums, LZO streams, dead space",
    .minOperands = 1,
    .maxOperands = 1,
    .flags = {"--json"},
    .valueOptions = {},
    .options = "  --json  one JSON object: what was checked and every problem found\n",
    .example = "pakforge verify scene.pak",
    .run = RunVerify,
};

}  // namespace pakforge
