// demo.hpp -- --autoplay in a window: the built-in player plays the game as a demo until a
// person takes over. Their first press (a key, a click or touch, a pad button) hands the game
// over at once: the player stops, what it held is let go, and the whole game restarts on the
// title. That press is swallowed, and so is everything the person does until the restart has
// run, and each key, button or finger pressed meanwhile until it is let go: the new game never
// sees the end of a gesture that began in the demo. Before the hand-over nothing of theirs
// reaches the game.
#pragma once
#include <cstdint>

#include "app/autoplay.hpp"
#include "app/gestures.hpp"

namespace eng {
class World;
class Input;
}  // namespace eng

namespace app {

class Demo {
 public:
  using Device = Gestures::Device;
  using Phase = Gestures::Phase;

  // A demo that plays from the start (or, with `playing` false, one that never does).
  explicit Demo(bool playing) : playing_(playing) {}

  // Whether the built-in player is playing.
  bool playing() const { return playing_; }
  // The built-in player, to set up before the first frame.
  Autoplayer& player() { return bot_; }

  // Before each game frame: the built-in player's input, while it plays.
  void before_frame(eng::World& w, eng::Input& in);
  // After each game frame (the restart a hand-over asked for has then been carried out).
  void after_frame() { restarting_ = false; }

  // Stops the built-in player where the game stands, letting go of what it held, with no
  // restart: a test lets it play up to a screen and acts there itself; a watched run takes
  // the game over.
  void stop(eng::Input& in);

  // Whether the game is to be given this input of the person's. A press while the player
  // plays hands the game over.
  bool admit(eng::World& w, eng::Input& in, Device d, std::int64_t id, Phase p);

 private:
  Autoplayer bot_;
  bool playing_;
  bool restarting_ = false;  // handed over; the restart has not run yet
  Gestures swallowed_;
};

}  // namespace app
