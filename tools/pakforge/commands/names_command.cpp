// pakforge names <pack> [--names <tree>|<names-file>|<file>]... [--out <names-file>]
#include <array>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>
#include <vector>

#include "packtools/name_recovery.h"
#include "packtools/names_file.h"
#include "packtools/pack_writer.h"
#include "packtools/system_reason.h"
#include "tools/pakforge/cli/command_row.h"
#include "tools/pakforge/content/pack_input.h"
#include "tools/pakforge/content/report_damage.h"
#include "tools/pakforge/names/names_source.h"
#include "tools/pakforge/names/pack_names.h"
#include "tools/pakforge/output/messages.h"
#include "tools/pakforge/output/path_text.h"
#include "tools/pakforge/output/verbosity.h"
#include "tools/pakforge/safe_write/output_check.h"
#include "tools/pakforge/safe_write/replace_file.h"

namespace pakforge {
namespace {

namespace fs = std::filesystem;
using namespace packformat;

// A tree gives its paths; a names file its lines and their words; any other
// file (game data, a program) the names its 8-bit and UTF-16 texts mention.
bool AddCandidatesFrom(const fs::path& source, NameCandidates& candidates, std::string& error) {
  std::error_code ec;
  if (fs::is_directory(source, ec)) {
    std::vector<std::string> paths;
    if (!ReadNameSource(source, paths, error)) return false;
    for (const std::string& path : paths) candidates.AddPath(path);
    return true;
  }
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(source, bytes, error)) return false;
  std::vector<std::string> lines;
  std::string notNames;
  if (DecodeNamesFile(bytes, lines, notNames)) {
    for (const std::string& line : lines) {
      candidates.AddPath(line);
      candidates.AddTextFrom(std::span(reinterpret_cast<const uint8_t*>(line.data()), line.size()),
                             NameSource::kFiles);
    }
    return true;
  }
  candidates.AddBytes(bytes, NameSource::kFiles, NameSource::kFiles);
  return true;
}

// Where the names go, checked before the work: a new or regular file is
// replaced whole when the names are ready; a device such as /dev/null is
// written as it is.
class NamesOutput {
 public:
  bool Open(const fs::path& target, std::string& error) {
    target_ = target;
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
      if (fs::is_directory(status)) {
        error = PathError(target, "exists and is not a regular file");
        return false;
      }
      device_ = OpenFile(target, "wb");
      if (device_ == nullptr) error = PathError(target, std::generic_category().message(errno));
      return device_ != nullptr;
    }
    if (!CheckWritableFolder(target.parent_path(), error)) return false;
    // The file is opened for appending and closed, or created and removed:
    // either way it is left as it was.
    const bool existed = fs::exists(status);
    std::FILE* probe = OpenFile(target, "ab");
    if (probe == nullptr) {
      error = PathError(target, std::generic_category().message(errno));
      return false;
    }
    std::fclose(probe);
    if (!existed) fs::remove(target, ec);
    return true;
  }

  bool Write(const std::string& text, std::string& error) {
    if (device_ != nullptr) {
      if (!WriteBytes(device_, text.data(), text.size(), target_, error)) return false;
      // The bytes may wait in the stream's buffer: the close writes them.
      if (std::fclose(std::exchange(device_, nullptr)) == 0) return true;
      error = PathError(target_, std::generic_category().message(errno));
      return false;
    }
    const auto write = [&](std::FILE* file, std::string& writeError) {
      return WriteBytes(file, text.data(), text.size(), target_, writeError);
    };
    return WriteFileReplacing(target_, write, error);
  }

  ~NamesOutput() {
    if (device_ != nullptr) std::fclose(device_);
  }

 private:
  static std::FILE* OpenFile(const fs::path& path, const char* mode) {
#ifdef _WIN32
    return _wfopen(path.c_str(), mode[0] == 'a' ? L"ab" : L"wb");
#else
    return std::fopen(path.c_str(), mode);
#endif
  }

  fs::path target_;
  std::FILE* device_ = nullptr;
};

// Per source: the entries it named, the pack's CRCs it matched, and how many
// of those chance alone would give for what it tried; a source whose matches
// chance explains names nothing.
void PrintSources(std::FILE* report, const RecoveredNames& recovered) {
  std::array<size_t, kNameSourceCount> named{};
  for (size_t i = 1; i < recovered.paths.size(); ++i) {
    if (!recovered.paths[i].empty()) ++named[static_cast<size_t>(recovered.sources[i])];
  }
  for (size_t at = kNameSourceCount; at-- > 0;) {
    const SourceTally& tally = recovered.tallies[at];
    const auto source = static_cast<NameSource>(at);
    if (tally.names == 0 && tally.expectedFalse == 0.0) continue;
    if (source == NameSource::kGiven) {
      PrintText(report, "  %s: named %zu\n", NameSourceText(source), named[at]);
    } else if (tally.trusted) {
      PrintText(report, "  %s: named %zu (%zu names matched; chance would match %.3g)\n",
                NameSourceText(source), named[at], tally.names, tally.expectedFalse);
    } else {
      PrintText(report, "  %s: none used (%zu names matched; chance would match %.3g)\n",
                NameSourceText(source), tally.names, tally.expectedFalse);
    }
  }
}

}  // namespace

int RunNames(const Invocation& invocation) {
  const fs::path packPath = PathFromUtf8(invocation.operands[0]);
  std::string error;
  const std::string* out = invocation.Value("--out");
  NamesOutput output;
  if (out != nullptr && !output.Open(PathFromUtf8(*out), error)) return Fail(error);
  PackInput input;
  if (!OpenPackInput(packPath, input, error)) return Fail(error);
  const std::vector<PackEntry>& entries = input.entries;

  // The modder's sources first: of two candidates of a CRC that rank alike, the first wins.
  NameCandidates candidates(entries);
  for (const std::string& source : invocation.Values("--names")) {
    if (!AddCandidatesFrom(PathFromUtf8(source), candidates, error)) return Fail(error);
  }
  const RecoveredNames recovered = RecoverPackNames(input.file, entries, candidates);
  const std::vector<std::string>& paths = recovered.paths;

  size_t named = 0;
  for (size_t i = 1; i < paths.size(); ++i) named += paths[i].empty() ? 0 : 1;
  const std::string text = NamesFileText(paths);
  if (out != nullptr) {
    if (!output.Write(text, error)) return Fail(error);
  } else {
    errno = 0;
    if (!WriteText(stdout, text))
      return Fail(packformat::WithSystemReason("cannot write the names to standard output", errno));
  }
  // With the names on stdout, the count goes to stderr; -q leaves it out.
  std::FILE* report = out != nullptr ? stdout : stderr;
  if (!Quiet()) {
    PrintText(report, "%s: recovered %zu of %zu names\n", PathToUtf8(packPath).c_str(), named,
              entries.empty() ? size_t{0} : entries.size() - 1);
    PrintSources(report, recovered);
  }
  return ReportDamage(packPath, input.problems);
}

extern const CommandRow kNamesCommand{
    .name = "names",
    .usage = "<pack> [--names <tree>|<names-file>|<file>]... [--out <names-file>]",
    .summary = "recover names from the pack's own files and the given ones; write a names file",
    .minOperands = 1,
    .maxOperands = 1,
    .flags = {},
    .valueOptions = {"--names", "--out"},
    .options =
        "  --names <tree>|<names-file>|<file>  more sources of names, each with its own --names: a\n"
        "                                      tree, a names file, or any file (the game's\n"
        "                                      executable holds many)\n"
        "  --out <names-file>                  write the names found, one per line, UTF-8\n",
    .example = "pakforge names scene.pak --names Duskrun2.exe --out names.txt",
    .run = RunNames,
};

}  // namespace pakforge
