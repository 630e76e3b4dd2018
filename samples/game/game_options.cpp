#include "samples/game/game_options.h"

#include <cstdlib>

namespace samplegame {

namespace {

bool ParseFrameCount(const std::string& text, int& frames) {
  if (text.empty() || text.size() > 6) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const int value = std::atoi(text.c_str());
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

std::vector<std::string> SplitOptionText(const char* text) {
  std::vector<std::string> words;
  if (text == nullptr) return words;
  std::string word;
  for (const char* p = text;; ++p) {
    if (*p == '\0' || *p == ' ' || *p == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (*p == '\0') break;
    } else {
      word += *p;
    }
  }
  return words;
}

}  // namespace samplegame
