// feedback.hpp -- what the game asks of the device beyond its picture and sound: a short
// vibration, sharing a picture with a line of text, installing the game like an app, and
// whether the system asks for less motion on the screen. The platform provides it (the
// browser's vibrate, share and install prompt; a pad's rumble and the pictures folder on the
// desktop); RecordedFeedback stands in where there is none (headless runs and tests), keeping a
// list of what was asked.
#pragma once
#include <string>
#include <vector>

#include "engine/pixmap.hpp"

namespace eng {

class Feedback {
 public:
  // What became of a shared picture, for the game to tell the player.
  struct Shared {
    enum class Outcome {
      Shared,      // handed to the system's sharing
      Saved,       // written to a file: `where`
      Downloaded,  // given to the browser as a download, its text copied
      Failed,      // `where` says why, in a few words
    };
    Outcome outcome = Outcome::Failed;
    std::string where;
  };
  // How the game can be installed here: not at all, by a prompt of the platform's own, or by
  // the player following a hint (a browser that has no prompt).
  enum class Install { None, Prompt, Hint };

  virtual ~Feedback() = default;
  // Vibrates for `ms` milliseconds at `strength` (0..1) where the device can; nothing otherwise.
  virtual void vibrate(int ms, double strength) = 0;
  // Shares an opaque picture and a line of text; `name` is a file name for it (letters,
  // digits, '-' and ".png").
  virtual Shared share(const Pixmap& picture, const std::string& text, const std::string& name) = 0;
  virtual Install install_offer() const = 0;
  // Shows the platform's install prompt (with Install::Prompt; otherwise nothing).
  virtual void install() = 0;
  // The system asks for less motion on the screen.
  virtual bool reduced_motion() const = 0;
};

// The stand-in: every call kept as a line ("vibrate 25 0.5", "share NAME TEXT", "install"),
// sharing answered as a picture saved nowhere, the install offer and the wish for less motion
// as set.
class RecordedFeedback : public Feedback {
 public:
  std::vector<std::string> calls;
  Install offer = Install::None;
  bool reduce = false;
  Pixmap last_shared;  // the picture of the last share

  void vibrate(int ms, double strength) override;
  Shared share(const Pixmap& picture, const std::string& text, const std::string& name) override;
  Install install_offer() const override { return offer; }
  void install() override { calls.push_back("install"); }
  bool reduced_motion() const override { return reduce; }
};

}  // namespace eng
