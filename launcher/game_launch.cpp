#include "launcher/game_launch.h"

#include <vector>

namespace launcher {

std::u16string GamePathBeside(const std::u16string& modulePath) {
  std::u16string path = modulePath;
  std::size_t directoryEnd = 0;  // length of the directory part with its backslash
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == u'/') path[i] = u'\\';
    if (path[i] == u'\\') directoryEnd = i + 1;
  }
  path.resize(directoryEnd);
  return path + kGameExecutable;
}

std::uint32_t LaunchProgram(const std::u16string& fullPath, GameProcess& process) {
  if (fullPath.size() >= kCommandLineCapacity) return kErrorFilenameTooLong;
  std::vector<char16_t> commandLine(kCommandLineCapacity, u'\0');
  fullPath.copy(commandLine.data(), fullPath.size());
  return process.StartProcess(fullPath.c_str(), commandLine.data());
}

std::u16string GamePathOfLauncher(GameProcess& process) {
  const std::u16string modulePath = process.ModulePath();
  return modulePath.empty() ? std::u16string() : GamePathBeside(modulePath);
}

GameStart StartGameBesideLauncher(GameProcess& process) {
  const std::u16string gamePath = GamePathOfLauncher(process);
  if (gamePath.empty()) return {kGameExecutable, kErrorPathNotFound};
  return {gamePath, LaunchProgram(gamePath, process)};
}

namespace {

std::u16string Decimal(std::uint32_t number) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + number % 10));
    number /= 10;
  } while (number != 0);
  return digits;
}

// One pass over text: "%1" becomes first, "%2" second; anything else stays,
// so a "%2" inside an inserted path is never read as a marker.
std::u16string Substitute(const std::u16string& text, const std::u16string& first,
                          const std::u16string& second) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'%' && i + 1 < text.size() && (text[i + 1] == u'1' || text[i + 1] == u'2')) {
      out += text[i + 1] == u'1' ? first : second;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::u16string StartFailureMessage(const std::u16string& format, const std::u16string& gamePath,
                                   const std::u16string& systemText, std::uint32_t error) {
  std::u16string reason = systemText;
  while (!reason.empty() && (reason.back() == u'\r' || reason.back() == u'\n' || reason.back() == u' ' ||
                             reason.back() == u'.')) {
    reason.pop_back();
  }
  reason = reason.empty() ? Decimal(error) : reason + u" (" + Decimal(error) + u")";
  // Some system texts name the file as "%1" ("%1 is not a valid application").
  reason = Substitute(reason, gamePath, u"%2");
  return Substitute(format, gamePath, reason);
}

}  // namespace launcher
