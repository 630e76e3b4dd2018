#include "launcher/game_launch.h"

#include <vector>

namespace launcher {

std::string GamePathBeside(const std::string& modulePath, GameProcess& process) {
  std::string path = modulePath;
  std::size_t directoryEnd = 0;  // length of the directory part with its backslash
  for (std::size_t i = 0; i < path.size();) {
    const auto byte = static_cast<unsigned char>(path[i]);
    if (process.IsLeadByte(byte) && i + 1 < path.size()) {
      i += 2;
      continue;
    }
    if (byte == '/') path[i] = '\\';
    if (path[i] == '\\') directoryEnd = i + 1;
    ++i;
  }
  path.resize(directoryEnd);
  return path + kGameExecutable;
}

bool LaunchProgram(const std::string& fullPath, GameProcess& process) {
  if (fullPath.size() >= kCommandLineCapacity) return false;
  std::vector<char> commandLine(kCommandLineCapacity, '\0');
  fullPath.copy(commandLine.data(), fullPath.size());
  return process.StartProcess(fullPath.c_str(), commandLine.data());
}

}  // namespace launcher

namespace launcher {

std::string GamePathOfLauncher(GameProcess& process) {
  const std::string modulePath = process.ModulePath();
  return modulePath.empty() ? std::string() : GamePathBeside(modulePath, process);
}

}  // namespace launcher
