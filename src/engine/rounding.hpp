// rounding.hpp -- std::round (halves away from zero) without the library call, for the drawing
// code that rounds several numbers for every picture it records.
#pragma once
#include <cmath>
#include <cstdint>

namespace eng {

// Exactly std::round(v), sign of zero included.
inline double round_half_away(double v) {
  if (!(std::fabs(v) < 4503599627370496.0)) return v;  // 2^52 and up are whole; NaN stays NaN
  const double t = static_cast<double>(static_cast<std::int64_t>(v));  // toward zero, exact
  const double f = v - t;                                               // exact
  const double r = f >= 0.5 ? t + 1 : f <= -0.5 ? t - 1 : t;
  return r == 0 ? std::copysign(0.0, v) : r;
}

}  // namespace eng
