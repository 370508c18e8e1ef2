#include "app/frame_pacer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/types.hpp"

namespace app {

namespace {

constexpr double kStepMs = 1000.0 / eng::kFps;
// Display frames jitter by a millisecond or so; a step that is this close to due runs
// now, so a 60 Hz display runs exactly one step a frame instead of an odd 0, 2.
constexpr double kSlackMs = 2.0;
constexpr int kMaxSteps = 2;
constexpr double kStallMs = 4 * kStepMs;

}  // namespace

int FramePacer::due(double now_ms) {
  if (last_ < 0) {
    last_ = now_ms;
    acc_ = kStepMs;
  }
  if (hold_until_ >= 0) {
    if (now_ms < hold_until_) return 0;
    // The hold is over: count only the time since it ended.
    last_ = std::max(last_, hold_until_);
    hold_until_ = -1;
  }
  const double dt = std::max(0.0, now_ms - last_);
  last_ = now_ms;
  // After a stall (a slow frame, a hidden page) the game runs one frame and goes on from there.
  acc_ = dt > kStallMs ? kStepMs : std::min(acc_ + dt, kMaxSteps * kStepMs);
  const int n = std::min(kMaxSteps, static_cast<int>(std::floor((acc_ + kSlackMs) / kStepMs)));
  acc_ -= n * kStepMs;
  return n;
}

void FramePacer::hold(double now_ms, double ms) {
  if (ms <= 0) return;
  hold_until_ = std::max(hold_until_, now_ms + ms);
  acc_ = kStepMs;  // the hold stands in for the wait before the next frame, which runs at its end
}

void FramePacer::restart(double now_ms) {
  last_ = now_ms;
  acc_ = 0;
  hold_until_ = -1;
}

double FramePacer::ms_until_due(double now_ms) const {
  if (last_ < 0) return 0;
  if (hold_until_ >= 0 && now_ms < hold_until_) return hold_until_ - now_ms;
  const double since = now_ms - std::max(last_, hold_until_);
  return std::max(0.0, kStepMs - kSlackMs - acc_ - since);
}

}  // namespace app
