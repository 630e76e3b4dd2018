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

// The parsed arguments as the engine takes them, owning their text.
struct EngineText {
  std::string pack;
  std::string mountPath;
  std::string currentDirectory;
  std::vector<std::string> names;
};

// Turns the UTF-8 arguments ParseArguments filled (from the wide command line
// on Windows, argv elsewhere) into the engine's: MOUNT, every NAME and every
// --preload NAME become Windows-1252 names (EngineName); PACK and --cwd become
// the paths the engine opens (EnginePath). args then points into text. False,
// with a one-line error, when an argument cannot be converted.
bool ToEngineText(Arguments& args, EngineText& text, std::string& error);

// A name as the engine's Windows-1252 bytes, the code page the game opens
// files with. Well-formed UTF-8 is converted, and refused (error names it)
// when a character has no Windows-1252 form; anything else is taken as
// Windows-1252 bytes already, as a host that passes the game's bytes gives it.
bool EngineName(const std::string& argument, std::string& name, std::string& error);

// A file-system path as the engine opens it: POSIX takes the bytes as they
// are; Windows converts it like a name (the engine's file calls are ANSI).
// One implementation per system.
bool EnginePath(const std::string& argument, std::string& path, std::string& error);

}  // namespace packcat
