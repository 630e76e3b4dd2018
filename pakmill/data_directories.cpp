/*
 * Creates the directories of a file name by moving the platform's working directory down through
 * them, so each creation relies on the step before it having arrived.
 */
#include "pakmill/data_directories.h"

#include <string>
#include <string_view>

#include "pakmill/path_text.h"

namespace pakmill {

void CreateDirectoriesFor(Platform& platform, const char* fileName) {
  const PathStyle style = platform.Style();
  const std::string_view name(fileName);
  const size_t rootLength = RootLength(name, style);
  if (rootLength == 0) return;

  char saved[kWorkingDirectoryCapacity];
  if (!platform.GetWorkingDirectory(saved, sizeof saved)) return;
  if (platform.SetWorkingDirectory(std::string(name.substr(0, rootLength)).c_str())) {
    for (const std::string_view component : DirectoryComponents(name, style)) {
      const std::string directory(component);
      // The result is ignored because a directory that exists already is no obstacle; the step
      // into it decides whether the walk goes on.
      platform.CreateOneDirectory(directory.c_str());
      // Stepping on from the wrong place would create the rest elsewhere.
      if (!platform.SetWorkingDirectory(directory.c_str())) break;
    }
  }
  // Reached after a break or a failed step to the root as well.
  platform.SetWorkingDirectory(saved);
}

}  // namespace pakmill
