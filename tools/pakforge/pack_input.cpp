/*
 * Opens a pack in stages, each relying on the one before: map the file, check its header, decode
 * the directory, check the root, then look for what the mount would refuse. The first stage that
 * fails writes error and ends the read.
 */
#include "tools/pakforge/pack_input.h"

#include "packformat/pack_tree.h"
#include "packtools/pack_verify.h"
#include "tools/pakforge/command_table.h"

namespace pakforge {

// Directory entries are passed over; only a file's data range is handed back.
void PackInput::Release(const packformat::PackEntry& entry) const {
  if (!packformat::IsDirectory(entry)) file.Release(entry.dataOffset, packformat::BytesReadFrom(entry));
}

bool ReadPackInput(const std::filesystem::path& path, PackInput& pack, std::string& error) {
  if (!pack.file.Open(path, error)) return false;
  const std::string name = PathToUtf8(path);
  packformat::VerifyProblem problem;
  if (packformat::FindHeaderProblem(pack.bytes(), problem)) {
    // Another archive format gets its own description alone, without the "cut short" guess that
    // fits a file too small for its directory.
    const bool archive = problem.kind == packformat::VerifyProblemKind::kForeignArchive;
    error =
        name + (archive ? ": " : ": not a pack, or cut short: ") + packformat::DescribeVerifyProblem(problem);
    return false;
  }
  pack.entries = packformat::DecodeDirectory(pack.bytes());
  // The empty test comes first, as entries[0] does not exist in an empty directory.
  if (pack.entries.empty() || !packformat::IsDirectory(pack.entries[0])) {
    error = name + ": not a pack: entry 0 is not the root directory";
    return false;
  }
  const std::vector<packformat::VerifyProblem> damage =
      packformat::FindMountProblems(pack.bytes(), pack.bytes().size());
  if (!damage.empty()) {
    // On this and the earlier failures pack may be partly filled, so callers use it only after
    // true.
    error = packformat::DescribeDamage(name, damage);
    return false;
  }
  return true;
}

}  // namespace pakforge
