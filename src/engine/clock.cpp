#include "engine/clock.hpp"

#include <chrono>
#include <cmath>

namespace eng {

double SystemClock::now_ms() {
  using namespace std::chrono;
  static const auto start = steady_clock::now();
  return duration<double, std::milli>(steady_clock::now() - start).count();
}

double SystemClock::sleep(double ms) {
  const double start = now_ms();
  const double wait = std::round(ms);
  while (now_ms() - start < wait) {
  }
  return now_ms() - start;
}

double VirtualClock::sleep(double ms) {
  const double wait = std::round(ms);
  now_ += wait;
  return wait;
}

}  // namespace eng
