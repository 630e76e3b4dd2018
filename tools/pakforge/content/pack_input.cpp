/*
 * Opens a pack at two levels of strictness that share one path: the file is mapped, its directory
 * inspected, and the entries and problems moved into the PackInput. The stricter reader then
 * refuses a pack with any problem left.
 */
#include "tools/pakforge/content/pack_input.h"

#include "packformat/pack_tree.h"
#include "packtools/pack_verify.h"
#include "tools/pakforge/output/messages.h"
#include "tools/pakforge/output/path_text.h"

namespace pakforge {

void PackInput::Release(const packformat::PackEntry& entry) const {
  if (!packformat::IsDirectory(entry)) file.Release(entry.dataOffset, packformat::BytesReadFrom(entry));
}

bool OpenPackInput(const std::filesystem::path& path, PackInput& pack, std::string& error) {
  if (!pack.file.Open(path, error)) return false;
  packformat::PackDirectory directory = packformat::InspectPackDirectory(pack.bytes());
  pack.entries = std::move(directory.entries);
  pack.problems = std::move(directory.problems);
  // Lesser problems stay in pack.problems, so a true return alone does not mean the pack is whole.
  if (!packformat::LeavesNoTree(pack.problems)) return true;
  error = packformat::DescribeDamage(PathToUtf8(path), pack.problems);
  return false;
}

bool ReadPackInput(const std::filesystem::path& path, PackInput& pack, std::string& error) {
  if (!OpenPackInput(path, pack, error)) return false;
  if (pack.problems.empty()) return true;
  error = packformat::DescribeDamage(PathToUtf8(path), pack.problems);
  return false;
}

}  // namespace pakforge
