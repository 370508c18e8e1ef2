// frame_pacer.hpp -- when the window and the browser run a game frame. The game runs a fixed
// 60 steps a second whatever the display's rate: display frames feed an accumulator, a display
// frame runs at most one extra step, a stall is never caught up, and the hit-stop holds the
// game's frames (the picture is still presented) instead of waiting inside one.
#pragma once

namespace app {

class FramePacer {
 public:
  // How many game frames to run at display time `now_ms` (0, 1 or 2). The first call runs one.
  int due(double now_ms);
  // Runs no game frame for `ms` milliseconds from `now_ms`; afterwards steps go on from there,
  // without catching up the held time.
  void hold(double now_ms, double ms);
  // Forgets the time since the last display frame (after a pause, while the game was hidden).
  void restart(double now_ms);
  // Milliseconds from `now_ms` until a game frame is due (0 when one is), for a loop that
  // sleeps between frames instead of waiting on the display.
  double ms_until_due(double now_ms) const;

 private:
  double acc_ = 0;             // game time owed, ms
  double last_ = -1;           // the last display frame's time, -1 before the first
  double hold_until_ = -1;     // no game frame before this time, -1 for no hold
};

}  // namespace app
