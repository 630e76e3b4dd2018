// What the player is told when something goes wrong, in the launcher's five
// caption languages: what happened in a player's words, the file or mode it
// concerns (a full Windows path for a file), what to do, and where the log is.
// One table of texts per language; the language follows the system's default
// language as the launcher's captions do.
#pragma once

#include <cstdint>
#include <string>

namespace samplegame {

// Every failure the player can meet after "Jogar". The order is the order of
// the texts in each language's table.
enum class PlayerProblem {
  kNoDirect3D,             // d3d8.dll missing or it offers no device at all
  kFullScreenUnavailable,  // the stored mode was offered but the device could not be made (asks: a window?)
  kStoredModeMissing,      // the stored adapter, resolution or depth is not offered now: a window instead
  kWindowUnavailable,      // not even a windowed device could be made
  kPackMissing,            // a pack file does not open
  kPackDamaged,            // a pack file opens but is cut short or damaged
  kTexturesDamaged,        // images of a pack are damaged: drawn as placeholders, the game goes on
  kScreenshotFailed,       // F12 could not write its file
  kCount
};

enum class PlayerLanguage { kPortuguese, kGerman, kFrench, kItalian, kSpanish };

// The language for the system's default language identifier: the set with
// that identifier, else the set of its primary language with SUBLANG_NEUTRAL
// (there is none), else neutral Portuguese.
PlayerLanguage PlayerLanguageFor(std::uint16_t systemLanguage);

// Where the log went, as the message says it.
struct LogPlace {
  std::string path;        // full path of the log; empty when no log could be written
  bool besideGame = true;  // false when the game's folder was read-only and the log went to the user's folder
};

// The whole text of one box: the problem's text with "%1" replaced by subject
// (a full Windows path, or a video mode), then the line that says where the log is.
std::string PlayerMessageText(PlayerLanguage language, PlayerProblem problem, const std::string& subject,
                              const LogPlace& log);

// The problem a pack refusal is for the player: a pack that does not open is
// missing; one that opens and is refused is damaged or incomplete.
PlayerProblem PackProblem(std::int32_t mountError);

// folder (ending in a separator) and a relative name joined as a Windows path:
// every "/" becomes "\".
std::string WindowsPath(const std::string& folder, const std::string& name);

// "800x600, 32bit": the mode as the launcher's lists show it (the same in every language).
std::string VideoModeText(std::uint32_t width, std::uint32_t height, std::uint32_t depth);

}  // namespace samplegame
