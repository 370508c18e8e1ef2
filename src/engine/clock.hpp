// clock.hpp -- the platform's millisecond clock and the busy wait that the hit-stop uses.
#pragma once

namespace eng {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; never goes backwards.
  virtual double now_ms() = 0;
  // Waits until at least `ms` milliseconds have passed and returns how many did. The real
  // clock busy-waits (the whole game stands still); the virtual clock jumps at once.
  virtual double sleep(double ms) = 0;
};

// Real time, for the window.
class SystemClock final : public Clock {
 public:
  double now_ms() override;
  double sleep(double ms) override;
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
