// autoplay.hpp -- a built-in player for demos, soak runs and benchmarks: it picks a piece the
// stacking rule allows, aims the claw over where that piece will be, grabs it on the way down
// and lets it go when its predicted landing is on the tower's axis.
#pragma once

namespace eng {
class World;
class Input;
}  // namespace eng

namespace app {

class Autoplayer {
 public:
  // Looks at the world before a frame and queues this frame's button events.
  void play(eng::World& w, eng::Input& in);

 private:
  void set_button(eng::Input& in, bool down);
  bool held_ = false;
  double aim_x_ = -1;  // where to release the button over the belts, -1 none
  int wait_ = 0;       // frames to keep the button up (a press needs a release first)
};

}  // namespace app
