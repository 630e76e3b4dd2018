// pakforge: builds a pack from a directory tree, verifies a pack, and lists a
// pack's directory. The work is done by packformat's writer, verifier and
// lister; this file reads the command line and the files.
//
// Exit status: 0 when the command succeeded (for verify: no problem found),
// 1 when it failed or verify found problems, 2 for a usage error.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "packformat/pack_listing.h"
#include "packformat/pack_verify.h"
#include "packformat/pack_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace packformat;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "Usage: pakforge build <tree> <pack> [--compress]\n"
    "       pakforge verify <pack>\n"
    "       pakforge list <pack> [<tree>|<names-file>]\n";

bool WriteWholeFile(const fs::path& path, std::span<const uint8_t> bytes, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    error = "cannot write " + path.string();
    std::error_code ignored;
    fs::remove(path, ignored);
    return false;
  }
  return true;
}

int Fail(const std::string& error) {
  std::fprintf(stderr, "pakforge: %s\n", error.c_str());
  return kExitFailure;
}

int Build(const fs::path& tree, const fs::path& packPath, bool compress) {
  std::string error;
  std::vector<PackItem> items;
  std::vector<uint8_t> pack;
  if (!ReadTree(tree, items, error) || !BuildPack(items, {.compress = compress}, pack, error) ||
      !WriteWholeFile(packPath, pack, error)) {
    return Fail(error);
  }
  std::printf("%s: %u entries, %zu bytes\n", packPath.string().c_str(), HeaderOf(pack).entryCount,
              pack.size());
  return 0;
}

int Verify(const fs::path& packPath) {
  std::string error;
  std::vector<uint8_t> pack;
  if (!ReadFileBytes(packPath, pack, error)) return Fail(error);
  const VerifyReport report = VerifyPack(pack);
  for (const VerifyProblem& problem : report.problems)
    std::printf("%s\n", DescribeVerifyProblem(problem).c_str());
  if (!report.problems.empty()) {
    std::printf("%s: %zu problem%s\n", packPath.string().c_str(), report.problems.size(),
                report.problems.size() == 1 ? "" : "s");
    return kExitFailure;
  }
  std::printf("ok: %s\n", DescribeSummary(report.summary).c_str());
  return 0;
}

// The paths to resolve: every file and directory of a tree, or the lines of a
// name list.
bool ReadNames(const fs::path& source, std::vector<std::string>& paths, std::string& error) {
  std::error_code ec;
  if (fs::is_directory(source, ec)) {
    std::vector<PackItem> items;
    if (!ListTree(source, items, error)) return false;
    for (PackItem& item : items) paths.push_back(std::move(item.path));
    return true;
  }
  std::vector<uint8_t> text;
  if (!ReadFileBytes(source, text, error)) return false;
  paths = ParseNameList(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  return true;
}

int List(const fs::path& packPath, const fs::path* namesSource) {
  std::string error;
  std::vector<uint8_t> pack;
  std::vector<std::string> paths;
  if (!ReadFileBytes(packPath, pack, error) || (namesSource && !ReadNames(*namesSource, paths, error))) {
    return Fail(error);
  }
  // Only the entries inside the file are listed; a cut directory is reported.
  const std::vector<PackEntry> entries = DecodeDirectory(pack);
  const std::vector<std::string> names = ResolveEntryPaths(entries, paths);
  std::printf("%s\n", ListingHeader().c_str());
  for (uint32_t i = 0; i < entries.size(); ++i)
    std::printf("%s\n", ListingLine(i, entries[i], names[i]).c_str());
  VerifyProblem problem;
  if (FindHeaderProblem(pack, problem)) {
    std::printf("%s\n", DescribeVerifyProblem(problem).c_str());
    return kExitFailure;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> positional;
  bool compress = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--compress") {
      compress = true;
    } else if (argument.starts_with("--")) {
      std::fputs(kUsage, stderr);
      return kExitUsage;
    } else {
      positional.push_back(argument);
    }
  }
  const std::string_view command = positional.empty() ? "" : positional[0];
  const size_t operands = positional.empty() ? 0 : positional.size() - 1;
  if (command == "build" && operands == 2) return Build(positional[1], positional[2], compress);
  if (!compress && command == "verify" && operands == 1) return Verify(positional[1]);
  if (!compress && command == "list" && (operands == 1 || operands == 2)) {
    const fs::path names = operands == 2 ? fs::path(positional[2]) : fs::path();
    return List(positional[1], operands == 2 ? &names : nullptr);
  }
  std::fputs(kUsage, stderr);
  return kExitUsage;
}
