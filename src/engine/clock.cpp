/*
 * Sleeping here blocks no thread: the wait is rounded to whole milliseconds and added to a
 * counter.
 */
#include "engine/clock.hpp"

#include <chrono>
#include <algorithm>
#include <cmath>

namespace eng {

double SystemClock::now_ms() {
  using namespace std::chrono;
  // Set on the first call and shared by every SystemClock.
  static const auto start = steady_clock::now();
  return duration<double, std::milli>(steady_clock::now() - start).count();
}

double SystemClock::sleep(double ms) {
  const double wait = std::max(0.0, std::round(ms));
  // Sleeps add up: two of 70 ms before one take hold 140.
  hold_ += wait;
  return wait;
}

double SystemClock::take_hold_ms() {
  const double h = hold_;
  hold_ = 0;
  return h;
}

double VirtualClock::sleep(double ms) {
  const double wait = std::round(ms);
  now_ += wait;
  return wait;
}

}  // namespace eng
