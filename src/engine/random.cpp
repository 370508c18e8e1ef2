/*
 * Draws every number from one 64-bit state that next() advances, so a given seed and order of
 * calls repeat the same results.
 */
#include "engine/random.hpp"

namespace eng {

void Random::seed(std::uint64_t s) { state_ = s * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull; }

// splitmix64: small, fast and good enough for a game.
std::uint64_t Random::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double Random::random(double x) {
  // The top 53 bits fill a double's precision; the scale is 2^-53, giving [0, 1) before x is
  // applied.
  return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0) * x;
}

double Random::random_range(double lo, double hi) { return lo + random(hi - lo); }

int Random::irandom_range(int lo, int hi) {
  if (hi < lo) {
    const int t = lo;
    lo = hi;
    hi = t;
  }
  // Both ends count: 2 to 5 gives span 4.
  const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
  return lo + static_cast<int>(next() % span);
}

int Random::irandom(int n) { return n >= 0 ? irandom_range(0, n) : irandom_range(n, 0); }

}  // namespace eng
