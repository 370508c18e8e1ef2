// web_feedback.hpp -- the browser's side of the game's feedback: navigator.vibrate (never while
// the page is hidden), a shared session through the Web Share API where the browser can share
// files, else the picture downloaded and its line copied; the browser's install prompt kept by
// the page (or, on a phone's browser without one, the hint); prefers-reduced-motion.
#pragma once
#include "engine/feedback.hpp"

namespace platform {

class WebFeedback : public eng::Feedback {
 public:
  void vibrate(int ms, double strength) override;
  Shared share(const eng::Pixmap& picture, const std::string& text, const std::string& name) override;
  Install install_offer() const override;
  void install() override;
  bool reduced_motion() const override;
};

// The one the page's game uses.
WebFeedback& web_feedback();

}  // namespace platform
