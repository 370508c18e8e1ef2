// sdl_feedback.hpp -- the desktop's side of the game's feedback: a vibration rumbles every game
// controller plugged in, a shared session is saved in the user's pictures folder (its line of
// text put on the clipboard), nothing is installed and no wish for less motion is known.
#pragma once
#include "engine/feedback.hpp"

namespace platform {

class SdlFeedback : public eng::Feedback {
 public:
  void vibrate(int ms, double strength) override;
  Shared share(const eng::Pixmap& picture, const std::string& text, const std::string& name) override;
  Install install_offer() const override { return Install::None; }
  void install() override {}
  bool reduced_motion() const override { return false; }
};

// The one the window's game uses.
SdlFeedback& sdl_feedback();

}  // namespace platform
