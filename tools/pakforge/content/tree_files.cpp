/*
 * Expands one path on disk into named files, appended to what files already holds. A regular file
 * is taken without asking the filter; a folder is listed, filtered and stripped of its folder
 * items.
 */
#include "tools/pakforge/content/tree_files.h"

#include <system_error>

#include "packtools/pack_writer.h"
#include "packtools/path_kind.h"
#include "tools/pakforge/safe_write/replace_file.h"

namespace pakforge {

bool CollectTreeFiles(const std::filesystem::path& path, const std::string& name, const TreeFilter& filter,
                      std::vector<TreeFile>& files, std::string& error) {
  const packformat::PathKinds& kinds = packformat::SystemPathKinds();
  switch (kinds.KindOf(path)) {
    case packformat::PathKind::kRegularFile:
      files.push_back({name, path});
      return true;
    case packformat::PathKind::kFolder:
      break;
    case packformat::PathKind::kMissing:
      error = PathError(path, std::generic_category().message(ENOENT));
      return false;
    case packformat::PathKind::kLink:
      error = PathError(path, "is a symbolic link or junction: refused");
      return false;
    default:
      error = PathError(path, "is neither a file nor a folder");
      return false;
  }
  std::vector<packformat::PackItem> items;
  std::vector<std::filesystem::path> sources;
  if (!packformat::ListTree(path, items, error, kinds, &sources)) return false;
  // The filter sees paths below the folder, before name is put in front. It shrinks items and
  // sources together, so index i still pairs them below.
  filter.Apply(items, &sources);
  for (size_t i = 0; i < items.size(); ++i) {
    // With the name "maps", a/b.txt becomes maps/a/b.txt; an empty name adds no leading slash.
    if (!items[i].isDirectory)
      files.push_back({name.empty() ? items[i].path : name + "/" + items[i].path, sources[i]});
  }
  return true;
}

}  // namespace pakforge
