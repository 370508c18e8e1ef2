/*
 * Computes the claw's heights and speeds from the arguments alone; the caller keeps the bob and
 * the kick and passes them back in for the next frame.
 */
#include "game/play/claw_rates.hpp"

#include <cmath>
#include <numbers>

#include "engine/maths.hpp"

namespace game::claw {

// At rot 2 and movi 0 this gives 2 + 120 * sin(2 degrees), about 6.2, so rest_height(58, 0) is
// 206.
double lean_drop(double rot, double movi) {
  const double r = std::fabs(rot);
  return std::fabs(3 * movi) + rot + 60 * r * eng::sin(r * std::numbers::pi / 180);
}

double rest_height(double x, double movi) { return std::ceil(kTop + lean_drop(lean(x), movi)); }

// Both tests run every frame: the jump to -2 is damped at once.
double next_bob(double movi) {
  if (movi >= 0) {
    movi *= 1.04;
    if (movi > 2) movi = -2;
  }
  if (movi < 0) {
    movi *= 0.96;
    if (movi > -0.1) movi = 0.1;
  }
  return movi;
}

double cannon_pace(double x, double guide, bool toward_axis) {
  return toward_axis ? 1 + std::fabs(guide - x) / 50 : 1;
}

double kick_decay(double hspeed) {
  return std::fabs(hspeed) <= 0.1 ? 0 : hspeed - std::copysign(0.1, hspeed);
}

}  // namespace game::claw
