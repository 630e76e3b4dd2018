// The box that tells the player something, behind a seam: the real one is a
// system message box (player_box_win32.cpp), the prepared one records.
#pragma once

#include <string>
#include <utility>

#include "samples/game/player_messages.h"

namespace samplegame {

class PlayerBox {
 public:
  virtual ~PlayerBox() = default;
  // Shows text (UTF-8) with an OK button; returns once the player closed it.
  virtual void Tell(const std::string& text) = 0;
  // Shows text with Yes and No; true for Yes, false for No or a box that could not be shown.
  virtual bool Ask(const std::string& text) = 0;
};

// The player's messages in one language, with the log's place: what the game
// calls when something goes wrong. Quiet (for unattended runs) shows nothing
// and answers every question No.
class PlayerMessenger {
 public:
  PlayerMessenger(PlayerBox& box, PlayerLanguage language, LogPlace log, bool quiet)
      : box_(box), language_(language), log_(std::move(log)), quiet_(quiet) {}

  void Tell(PlayerProblem problem, const std::string& subject) {
    if (!quiet_) box_.Tell(PlayerMessageText(language_, problem, subject, log_));
  }
  bool Ask(PlayerProblem problem, const std::string& subject) {
    return !quiet_ && box_.Ask(PlayerMessageText(language_, problem, subject, log_));
  }

 private:
  PlayerBox& box_;
  PlayerLanguage language_;
  LogPlace log_;
  bool quiet_;
};

}  // namespace samplegame
