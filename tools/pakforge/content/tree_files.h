// The files on disk that add and update put into a pack, with the names they
// get there.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/pakforge/content/tree_filter.h"

namespace pakforge {

struct TreeFile {
  std::string name;              // in the pack: Windows-1252, '/'-separated
  std::filesystem::path source;  // on disk
};

// The files of path under name: a file is itself, a folder every file below
// it (name/<its path>). Folders without files give nothing. Fails, naming it,
// on a missing path, a link, or a name Windows-1252 cannot hold.
// The files below a folder that filter skips are left out; a file given
// itself is taken whatever its name.
bool CollectTreeFiles(const std::filesystem::path& path, const std::string& name, const TreeFilter& filter,
                      std::vector<TreeFile>& files, std::string& error);

}  // namespace pakforge
