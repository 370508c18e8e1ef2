// random.hpp -- the one random generator of the game. Draws are uniform; the sequence is
// fixed by the seed, so a headless run with --seed repeats exactly.
#pragma once
#include <cstdint>
#include <initializer_list>

namespace eng {

class Random {
 public:
  void seed(std::uint64_t s);
  // A whole number in [0, n] (both ends included; n < 0 gives a number in [n, 0]).
  int irandom(int n);
  // A whole number in [lo, hi], both ends included.
  int irandom_range(int lo, int hi);
  // A real number in [0, x).
  double random(double x);
  // A real number in [lo, hi).
  double random_range(double lo, double hi);
  // One of the values, each equally likely.
  template <class T>
  T choose(std::initializer_list<T> values) {
    const int i = irandom(static_cast<int>(values.size()) - 1);
    return *(values.begin() + i);
  }

 private:
  std::uint64_t next();
  std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace eng
