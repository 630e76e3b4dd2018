// The player's box as prepared data: every text shown is kept, and each
// question gets the answer the test set.
#pragma once

#include <string>
#include <vector>

#include "samples/game/player_box.h"

namespace samplegame {

class RecordingPlayerBox : public PlayerBox {
 public:
  explicit RecordingPlayerBox(bool answer = false) : answer_(answer) {}
  void Tell(const std::string& text) override { shown.push_back(text); }
  bool Ask(const std::string& text) override {
    shown.push_back(text);
    return answer_;
  }

  std::vector<std::string> shown;  // every box's text, in order

 private:
  bool answer_;
};

}  // namespace samplegame
