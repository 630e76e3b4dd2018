/*
 * Turns the game's switches into a GameOptions record. A raw command line first loses its program
 * part in ArgumentsAfterProgram, SplitOptionText cuts text into words, and ParseGameOptions
 * applies the words in order. No state is kept between calls, so a second list can be applied to
 * the same record and its values replace earlier ones. ShowsMessageBoxes reads the finished record
 * and is meaningful only after parsing.
 */
#include "samples/game/game_options.h"

#include <cstdlib>

namespace samplegame {

namespace {

bool ParseFrameCount(const std::string& text, int& frames) {
  // Six digits hold the largest allowed value, 100000, and keep strtol far from overflow: 999999
  // converts and is then refused by the range test.
  if (text.empty() || text.size() > 6) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const int value = static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
  if (value < 1 || value > 100000) return false;
  frames = value;
  return true;
}

}  // namespace

bool ParseGameOptions(const std::vector<std::string>& args, GameOptions& options, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--windowed") {
      options.windowed = true;
    } else if (arg == "--damage-preload") {
      options.damagePreload = true;
    } else if (arg == "--no-message-box") {
      options.noMessageBox = true;
    } else if (arg == "--message-boxes") {
      options.messageBoxes = true;
    } else if (arg == "--refuse-full-screen") {
      // A missing or unusable value makes this condition false and falls through to the error,
      // which names the switch: "--test-frames 0" reports "--test-frames". Switches applied before
      // it stay set.
      options.refuseFullScreen = true;
    } else if (arg == "--test-frames" && hasValue && ParseFrameCount(args[i + 1], options.testFrames)) {
      ++i;
    } else if (arg == "--screenshot" && hasValue && !args[i + 1].empty()) {
      options.screenshot = args[++i];
    } else {
      error = "bad option: " + arg;
      return false;
    }
  }
  return true;
}

bool ShowsMessageBoxes(const GameOptions& options) {
  return (options.testFrames == 0 || options.messageBoxes) && !options.noMessageBox;
}

std::string ArgumentsAfterProgram(const std::string& commandLine, const std::string& modulePath) {
  auto lower = [](std::string text) {
    for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
  };
  std::size_t end = 0;
  if (!modulePath.empty() && lower(commandLine.substr(0, modulePath.size())) == lower(modulePath)) {
    end = modulePath.size();
  } else if (!commandLine.empty() && commandLine[0] == '"') {
    const std::size_t quote = commandLine.find('"', 1);
    // Without a closing quote the whole line counts as the program, leaving no arguments.
    end = quote == std::string::npos ? commandLine.size() : quote + 1;
  } else {
    end = commandLine.find_first_of(" \t");
    if (end == std::string::npos) end = commandLine.size();
  }
  return commandLine.substr(end);
}

std::vector<std::string> SplitOptionText(const char* text) {
  std::vector<std::string> words;
  if (text == nullptr) return words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (const char* p = text;; ++p) {
    const bool blank = *p == ' ' || *p == '\t';
    if (*p == '\0' || (blank && !quoted)) {
      // inWord, not the word's length, decides, so a "" between blanks still gives an empty word
      // while a run of blanks gives none. An unclosed quote ends with the text.
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      if (*p == '\0') break;
    } else if (*p == '"') {
      quoted = !quoted;
      inWord = true;
    } else {
      word += *p;
      inWord = true;
    }
  }
  return words;
}

}  // namespace samplegame
