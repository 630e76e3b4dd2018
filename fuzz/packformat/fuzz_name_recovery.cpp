// libFuzzer target: name recovery over an arbitrary directory and arbitrary
// entry bytes, and extract's check of names from untrusted sources.
//
// Input: a u16 (little-endian) length of the text block, the text block
// (candidate words, and '\n'-separated names for the path check), then the
// pack bytes.
//
// What must hold: recovery reads only inside the image; every recovered name
// has the entry's nameCrc and its parent path is that of a directory listing
// the entry; a name the path check accepts stays inside the target folder
// (relative, no '..' after normalising) and has no ':' or '\'.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "packformat/checksums.h"
#include "packformat/pack_format.h"
#include "packtools/extract_path.h"
#include "packtools/name_recovery.h"

namespace {

using namespace packformat;

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_name_recovery: %s\n", what);
  std::abort();
}

// Whether a directory whose recovered path is parentPath ("" for the root)
// lists child among its children.
bool ListedBy(std::span<const PackEntry> entries, const std::vector<std::string>& paths,
              std::string_view parentPath, size_t child) {
  for (size_t p = 0; p < entries.size(); ++p) {
    if (!IsDirectory(entries[p]) || paths[p] != parentPath || (p != 0 && parentPath.empty())) continue;
    if (child >= entries[p].firstChild && child < uint64_t{entries[p].firstChild} + entries[p].childCount)
      return true;
  }
  return false;
}

void CheckRecovered(std::span<const PackEntry> entries, const std::vector<std::string>& paths) {
  Require(paths.size() == entries.size(), "one path per entry");
  for (size_t i = 1; i < paths.size(); ++i) {
    if (paths[i].empty()) continue;
    const size_t slash = paths[i].rfind('/');
    const std::string last = paths[i].substr(slash == std::string::npos ? 0 : slash + 1);
    Require(NameCrc(last) == entries[i].nameCrc, "a name recovered for another CRC");
    const std::string parent = slash == std::string::npos ? "" : paths[i].substr(0, slash);
    Require(ListedBy(entries, paths, parent, i), "a recovered path whose parent does not list the entry");
  }
}

void CheckExtractName(std::string_view name) {
  std::string reason;
  if (!CheckExtractPath(name, reason)) {
    Require(!reason.empty(), "a refusal without a reason");
    return;
  }
  Require(name.find_first_of(":\\") == std::string_view::npos, "an accepted name with ':' or '\\'");
  const std::filesystem::path path = std::filesystem::path(std::string(name)).lexically_normal();
  Require(path.is_relative() && !path.has_root_name(), "an accepted name is not relative");
  for (const std::filesystem::path& component : path)
    Require(component != "..", "an accepted name climbs out");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t textLength = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
  const std::span<const uint8_t> text(data + 2, textLength);
  const std::span<const uint8_t> pack(data + 2 + textLength, size - 2 - textLength);

  const std::vector<PackEntry> entries =
      pack.size() > kHeaderSize ? DecodeEntries(pack.subspan(kHeaderSize)) : std::vector<PackEntry>{};
  NameCandidates candidates(entries);
  candidates.AddTextFrom(text);
  candidates.AddUtf16TextFrom(text);
  candidates.AddStringsFromData(text);
  AddCandidatesFromPack(pack, entries, candidates, size_t{1} << 20);
  candidates.AddSiblingsOfNumberedNames();
  CheckRecovered(entries, RecoverNames(entries, candidates));

  const std::string_view names(reinterpret_cast<const char*>(text.data()), text.size());
  for (size_t start = 0; start <= names.size();) {
    const size_t end = std::min(names.find('\n', start), names.size());
    CheckExtractName(names.substr(start, end - start));
    uint32_t index = 0;
    ParseUnnamedPath(names.substr(start, end - start), index);
    start = end + 1;
  }
  return 0;
}
