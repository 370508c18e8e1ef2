/*
 * Answers from the device's own wall clock, which can jump when it is adjusted.
 */
#include "engine/game_services.hpp"

#include <chrono>

namespace eng {

std::int64_t GameServices::now_ms() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace eng
