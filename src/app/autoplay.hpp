// autoplay.hpp -- a built-in player for demos, soak runs and benchmarks: it opens and closes
// order cards, picks a piece the order or the stacking rule asks for, aims the claw over where
// that piece will be, grabs it on the way down and lets it go when its predicted landing is on
// the tower's axis.
#pragma once

namespace eng {
class World;
class Input;
}  // namespace eng

namespace app {

class InputRecorder;

class Autoplayer {
 public:
  // Looks at the game before a frame and queues this frame's input.
  void play(eng::World& w, eng::Input& in);
  // Every event the player queues is also written to `r` (null: none).
  void record_to(InputRecorder* r) { recorder_ = r; }

 private:
  void set_button(eng::World& w, eng::Input& in, bool down);
  // Touches a stage point: down this frame, up the next.
  void tap(eng::World& w, eng::Input& in, double x, double y);
  bool held_ = false;
  int touch_ = 0;  // frames left of a touch: 2 down, 1 up
  double tap_x_ = 0, tap_y_ = 0;  // where it is, stage units
  InputRecorder* recorder_ = nullptr;
  double aim_x_ = -1;  // where to release the button over the belts, -1 none
  int wait_ = 0;       // frames to keep the button up (a press needs a release first)
};

}  // namespace app
