// packcat's command line:
//   packcat [--memory] [--preload NAME]... [--cwd DIR] [--print] PACK MOUNT NAME...
// Options may stand anywhere before a "--"; everything after "--" is PACK,
// MOUNT or a NAME, even when it begins with "--".
#pragma once

#include <string>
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

// The arguments after the program's name as the engine's names, the
// Windows-1252 bytes the game opens files with, whatever the system's code
// page. One implementation per system: POSIX takes argv as it is (a host
// there passes the game's bytes itself); Windows converts the wide command
// line with Windows1252Arguments, since the ANSI argv turns a letter outside
// the system's code page into '?'. False, with a one-line error, when an
// argument cannot be converted.
bool EngineArguments(int argc, char** argv, std::vector<std::string>& arguments, std::string& error);

// utf8 as Windows-1252 bytes, in order. False when an argument has no
// Windows-1252 form; error names it by position (1 = the first after the
// program's name) and text.
bool Windows1252Arguments(const std::vector<std::string>& utf8, std::vector<std::string>& arguments,
                          std::string& error);

}  // namespace packcat
