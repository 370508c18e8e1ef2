// clock.hpp -- the platform's millisecond clock and the hit-stop's wait.
#pragma once

namespace eng {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; never goes backwards.
  virtual double now_ms() = 0;
  // Stands the whole game still for round(ms) milliseconds and returns that time. The game
  // calls it inside a frame (the 70 ms hit-stop); what "standing still" means is the clock's.
  virtual double sleep(double ms) = 0;
  // The time the game asked to stand still since the last call, for the platform's loop to
  // hold its frames by (0 for a clock whose sleep passes the time itself); clears it.
  virtual double take_hold_ms() { return 0; }
};

// Real time, for the window and the browser. `sleep` does not wait here, inside a frame (that
// would stall the window and the audio): it adds to a hold that the platform's loop takes
// after the frame and honours by running no game frame for that long, still presenting.
class SystemClock final : public Clock {
 public:
  double now_ms() override;
  double sleep(double ms) override;
  double take_hold_ms() override;

 private:
  double hold_ = 0;
};

// Virtual time for headless runs: one frame per frame, `sleep` advances it instantly.
class VirtualClock final : public Clock {
 public:
  double now_ms() override { return now_; }
  double sleep(double ms) override;
  void advance_frame() { now_ += 1000.0 / 60.0; }

 private:
  double now_ = 0;
};

}  // namespace eng
