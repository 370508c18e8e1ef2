// window_clock.hpp -- test helper: real time as the window's loop sees it, set by the test.
// The hit-stop's sleep is a hold that the loop takes after the frame, as with the system's.
#pragma once
#include <cmath>
#include <utility>

#include "engine/clock.hpp"

namespace test {

class WindowClock final : public eng::Clock {
 public:
  double now = 0;
  double now_ms() override { return now; }
  double sleep(double ms) override {
    hold_ += std::round(ms);
    return std::round(ms);
  }
  double take_hold_ms() override { return std::exchange(hold_, 0.0); }

 private:
  double hold_ = 0;
};

}  // namespace test
