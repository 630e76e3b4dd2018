#include "launcher/game_launch.h"

#include <vector>

#include "launcher/resources/resource.h"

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

std::uint16_t StartFailureRemedy(std::uint32_t error) {
  struct Remedy {
    std::uint32_t error;
    std::uint16_t stringId;
  };
  // The system's codes: 2 file and 3 path not found; 5 access denied (a
  // folder named like the game; wine says 6, invalid handle), 11 bad format,
  // 193 not a valid application, 216 not for this machine, 1392 file corrupt.
  constexpr Remedy kRemedies[] = {
      {2, IDS_REMEDY_EXTRACT_ZIP},    {3, IDS_REMEDY_EXTRACT_ZIP},     {5, IDS_REMEDY_REPLACE_GAME},
      {6, IDS_REMEDY_REPLACE_GAME},   {11, IDS_REMEDY_REPLACE_GAME},   {193, IDS_REMEDY_REPLACE_GAME},
      {216, IDS_REMEDY_REPLACE_GAME}, {1392, IDS_REMEDY_REPLACE_GAME},
  };
  for (const Remedy& remedy : kRemedies) {
    if (remedy.error == error) return remedy.stringId;
  }
  return 0;
}

std::u16string StartFailureMessage(const std::u16string& format, const std::u16string& gamePath,
                                   const std::u16string& remedy, const std::u16string& systemText,
                                   std::uint32_t error) {
  std::u16string reason = systemText;
  while (!reason.empty() && (reason.back() == u'\r' || reason.back() == u'\n' || reason.back() == u' ' ||
                             reason.back() == u'.')) {
    reason.pop_back();
  }
  if (!reason.empty()) {
    // Some system texts name the file as "%1" ("%1 is not a valid application").
    reason = Substitute(reason, gamePath, u"%2") + u" (" + Decimal(error) + u")";
  } else if (remedy.empty()) {
    reason = Decimal(error);
  }
  const std::u16string advice =
      remedy.empty() || reason.empty() ? remedy + reason : remedy + u"\n\n" + reason;
  return Substitute(format, gamePath, advice);
}

}  // namespace launcher
