// service_layer.hpp -- the game services' screens over the game. It opens the screen the
// services ask for (sign-in, achievements, leaderboards; one over another where one leads to
// the next) and, while one is open, gives it the person's input in place of the game, which
// neither sees nor records any of it; it draws the screen over every frame, in a view of its
// own; and it says once, in the game's lettering, that the services play offline. None of it
// is an object of the stage: the game's frames run on beneath exactly as they would without
// it, so that a recorded run replays alike whatever its screens were.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/game_services.hpp"
#include "engine/input.hpp"
#include "engine/view.hpp"
#include "game/results/screen_parts.hpp"

namespace eng {
class World;
}

namespace game {

class ServiceLayer {
 public:
  // Over the world's frames, taking the person's input from `game_input` while a screen is
  // open. Both must outlive the layer.
  ServiceLayer(eng::World& w, eng::Input& game_input);
  ~ServiceLayer();
  ServiceLayer(const ServiceLayer&) = delete;
  ServiceLayer& operator=(const ServiceLayer&) = delete;

  // Between frames, before the game's: opens what the services ask for (unless `hold`: not
  // while the demo plays), then runs the open screen one frame.
  void step(bool hold);
  // The screen on top, or null.
  ServiceScreen* top() const { return stack_.empty() ? nullptr : stack_.back().get(); }
  // The person has gone: what they held on the screens is let go of.
  void let_go() { input_.release_all(); }
  // Frames the offline notice has left on screen (0: none shows).
  int notice() const { return notice_; }

  // --- for the platform ---
  // The field being typed into, its box in display pixels: the platform shows its keyboard
  // (a phone's, through an input field of the page over that box).
  struct Field {
    eng::Rect box;
    std::string text;
    bool code = false;  // a recovery code (else a name)
  };
  std::optional<Field> field() const;
  // The page's input field holds this text now; Enter was pressed in it.
  void set_field_text(const std::string& text);
  void submit_field();
  // Text a screen asked to copy to the clipboard, once.
  std::string take_copy();

 private:
  void open(eng::GameServices::Screen which);
  void draw();

  eng::World& world_;
  eng::Input& game_input_;
  eng::Input input_;  // the person's, while a screen is open
  std::vector<std::unique_ptr<ServiceScreen>> stack_;
  eng::Rect view_, column_;  // drawn in, and laid out in (ServiceScreen)
  int notice_ = 0;  // frames the offline notice has left
};

}  // namespace game
