// packcat's command line:
//   packcat [--memory] [--preload NAME]... [--cwd DIR] [--print] PACK MOUNT NAME...
// Options may stand anywhere before a "--"; everything after "--" is PACK,
// MOUNT or a NAME, even when it begins with "--".
#pragma once

#include <vector>

#include "filelayer/pack_mount.h"

namespace packcat {

struct Arguments {
  filelayer::MountOptions mount;
  const char* currentDirectory = nullptr;
  bool print = false;
  const char* pack = nullptr;
  const char* mountPath = nullptr;
  std::vector<const char*> names;
};

inline constexpr const char* kUsage =
    "Usage: packcat [--memory] [--preload NAME]... [--cwd DIR] [--print] PACK MOUNT NAME...\n";

// Fills args from argv[1..argc-1]. False on an unknown option, an option
// without its value, or fewer than three of PACK, MOUNT and NAME.
bool ParseArguments(int argc, const char* const* argv, Arguments& args);

}  // namespace packcat
