// The engine's sine, cosine, arc tangent and hypotenuse: their special values, and their
// results rounded correctly, checked against quadruple precision on hard cases and on sweeps of
// the ranges play uses. The sweeps also count how often the system's functions differ.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/maths.hpp"

#if __has_include(<quadmath.h>)
#include <quadmath.h>
#define YATAI_HAVE_QUADMATH 1
#endif

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = std::numbers::pi;

// The same double, zeros told apart by sign and any NaN alike.
bool same(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

TEST(Maths, SpecialValues) {
  struct Case {
    const char* what;
    double got, want;
  };
  const double tiny = std::numeric_limits<double>::denorm_min();
  const double big = std::numeric_limits<double>::max();
  const Case cases[] = {
      {"sin(+0)", eng::sin(0.0), 0.0},
      {"sin(-0)", eng::sin(-0.0), -0.0},
      {"sin(tiny)", eng::sin(-tiny), -tiny},
      {"sin(inf)", eng::sin(kInf), kNaN},
      {"sin(nan)", eng::sin(kNaN), kNaN},
      {"cos(-0)", eng::cos(-0.0), 1.0},
      {"cos(-inf)", eng::cos(-kInf), kNaN},
      {"cos(nan)", eng::cos(kNaN), kNaN},
      {"sincos(-0).sin", eng::sincos(-0.0).sin, -0.0},
      {"sincos(inf).cos", eng::sincos(kInf).cos, kNaN},
      {"atan2(+0, +0)", eng::atan2(0.0, 0.0), 0.0},
      {"atan2(-0, +0)", eng::atan2(-0.0, 0.0), -0.0},
      {"atan2(+0, -0)", eng::atan2(0.0, -0.0), kPi},
      {"atan2(-0, -0)", eng::atan2(-0.0, -0.0), -kPi},
      {"atan2(-0, -1)", eng::atan2(-0.0, -1.0), -kPi},
      {"atan2(+0, 1)", eng::atan2(0.0, 1.0), 0.0},
      {"atan2(1, -0)", eng::atan2(1.0, -0.0), kPi / 2},
      {"atan2(-1, +0)", eng::atan2(-1.0, 0.0), -kPi / 2},
      {"atan2(1, -inf)", eng::atan2(1.0, -kInf), kPi},
      {"atan2(-1, inf)", eng::atan2(-1.0, kInf), -0.0},
      {"atan2(inf, 5)", eng::atan2(kInf, 5.0), kPi / 2},
      {"atan2(-inf, -inf)", eng::atan2(-kInf, -kInf), -3 * kPi / 4},
      {"atan2(inf, inf)", eng::atan2(kInf, kInf), kPi / 4},
      {"atan2(nan, 1)", eng::atan2(kNaN, 1.0), kNaN},
      {"atan2(1, nan)", eng::atan2(1.0, kNaN), kNaN},
      {"atan2(1, 1)", eng::atan2(1.0, 1.0), kPi / 4},
      {"atan2(big, tiny)", eng::atan2(big, tiny), kPi / 2},
      {"atan2(tiny, big)", eng::atan2(tiny, big), 0.0},
      {"atan2(tiny, -big)", eng::atan2(tiny, -big), kPi},
      {"hypot(nan, inf)", eng::hypot(kNaN, kInf), kInf},
      {"hypot(-inf, nan)", eng::hypot(-kInf, kNaN), kInf},
      {"hypot(nan, 1)", eng::hypot(kNaN, 1.0), kNaN},
      {"hypot(-0, -0)", eng::hypot(-0.0, -0.0), 0.0},
      {"hypot(-3, 4)", eng::hypot(-3.0, 4.0), 5.0},
      {"hypot(3 2^600, 4 2^600)", eng::hypot(0x3p600, 0x4p600), 0x5p600},
      {"hypot(big, big)", eng::hypot(big, big), kInf},
      {"hypot(big, 1)", eng::hypot(big, 1.0), big},
      {"hypot(tiny, -tiny)", eng::hypot(tiny, -tiny), tiny},
      {"hypot(3 tiny, 4 tiny)", eng::hypot(3 * tiny, 4 * tiny), 5 * tiny},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(same(c.got, c.want)) << c.what << " = " << c.got << ", not " << c.want;
  }
}

#if YATAI_HAVE_QUADMATH

// The double nearest a value in quadruple precision, or nothing where the value lies so near
// the midpoint of two doubles that quadruple precision cannot tell which is nearer.
std::optional<double> nearest(__float128 v) {
  const double d = static_cast<double>(v);
  if (std::isinf(d)) return d;
  const __float128 up = (static_cast<__float128>(d) + std::nextafter(d, kInf)) / 2;
  const __float128 down = (static_cast<__float128>(d) + std::nextafter(d, -kInf)) / 2;
  const __float128 near = fabsq(v) * static_cast<__float128>(0x1p-104);
  if (fabsq(v - up) < near || fabsq(v - down) < near) return std::nullopt;
  return d;
}

// hypot's nearest double, told apart from its neighbours by comparing squares where that is
// exact (the midpoints' squares always are; the sum of the two squares is when their bits
// overlap enough): hypotenuses can lie as near a midpoint as quadruple precision sees.
std::optional<double> nearest_hypot(double x, double y) {
  if (const auto d = nearest(hypotq(x, y))) return d;
  const __float128 a = static_cast<__float128>(x) * x, b = static_cast<__float128>(y) * y;
  const __float128 s = a + b, v = s - a;
  if ((a - (s - v)) + (b - v) != 0) return std::nullopt;  // the sum is not exact
  const double d = static_cast<double>(hypotq(x, y));
  const double up = std::nextafter(d, kInf), down = std::nextafter(d, -kInf);
  const auto square = [](__float128 m) { return m * m; };
  const __float128 above = square((static_cast<__float128>(d) + up) / 2);
  const __float128 below = square((static_cast<__float128>(d) + down) / 2);
  if (s > above) return up;
  if (s < below) return down;
  if (s == above) return std::bit_cast<std::uint64_t>(d) & 1 ? up : d;  // ties to even
  if (s == below) return std::bit_cast<std::uint64_t>(d) & 1 ? down : d;
  return d;
}

// One function's tally: results that are not the nearest double (none is right), results
// the system's function gives otherwise, and cases the reference could not decide.
struct Tally {
  long cases = 0, wrong = 0, system_differs = 0, undecided = 0;
  std::string first_wrong;

  void check(double got, std::optional<double> want, double system, const std::string& what) {
    ++cases;
    if (!want) {
      ++undecided;
      return;
    }
    if (!same(got, *want) && !wrong++) {
      char buf[160];
      std::snprintf(buf, sizeof buf, " = %a, not %a", got, *want);
      first_wrong = what + buf;
    }
    if (!same(system, got)) ++system_differs;
  }
  // Every result the reference decides is right, and it decides all but `undecided_share`.
  void expect_right(const char* name, double undecided_share) const {
    EXPECT_EQ(wrong, 0) << name << ": " << wrong << " of " << cases
                        << " results not the nearest double, first " << first_wrong;
    EXPECT_LE(undecided, cases * undecided_share) << name << ": the reference decided too few";
  }
};

std::string arg(double x) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%a", x);
  return buf;
}

void check_sin_cos(Tally& s, Tally& c, double x) {
  const eng::SinCos sc = eng::sincos(x);
  s.check(eng::sin(x), nearest(sinq(x)), std::sin(x), "sin(" + arg(x) + ")");
  c.check(eng::cos(x), nearest(cosq(x)), std::cos(x), "cos(" + arg(x) + ")");
  EXPECT_TRUE(same(sc.sin, eng::sin(x)) && same(sc.cos, eng::cos(x))) << "sincos(" << arg(x) << ")";
}

void check_atan2_hypot(Tally& a, Tally& h, double y, double x) {
  const std::string args = "(" + arg(y) + ", " + arg(x) + ")";
  a.check(eng::atan2(y, x), nearest(atan2q(y, x)), std::atan2(y, x), "atan2" + args);
  h.check(eng::hypot(y, x), nearest_hypot(y, x), std::hypot(y, x), "hypot" + args);
}

// The doubles next to x, x among them: `below` steps down, `above` up.
std::vector<double> around(double x, int below, int above) {
  for (int i = 0; i < below; ++i) x = std::nextafter(x, 0);
  std::vector<double> out;
  for (int i = 0; i <= below + above; ++i, x = std::nextafter(x, kInf)) out.push_back(x);
  return out;
}

// Arguments that are hard to reduce or to round, and the doubles beside them: the doubles
// nearest whole multiples of pi/2 and of the table's step pi/256 (results nearest zero, or on a
// step), the worst case known for reduction, huge and tiny arguments, the limits of the
// functions' paths.
TEST(Maths, SineAndCosineOfHardArgumentsRoundCorrectly) {
  std::vector<double> xs = {0x1p-27, 0x1p-26, 0x1p-5,     0x1.921fb54442d18p-1,
                            0x1p10,  0x1p17,  1e22,       0x1p1023,
                            5e-324,  1e-310,  0x1p-1022,  std::numeric_limits<double>::max(),
                            3,       22,      355,        103993,
                            65536,   6381956970095103.0 * 0x1p797};
  for (long k = 1; k < 300000; k = k * 3 / 2 + 1) {
    for (double step : {kPi / 2, kPi / 256, kPi * 1e10}) {
      xs.push_back(static_cast<double>(k) * step);
    }
  }
  Tally s, c;
  for (double x0 : xs) {
    for (double x : around(x0, 3, 3)) {
      check_sin_cos(s, c, x);
      check_sin_cos(s, c, -x);
    }
  }
  s.expect_right("sin", 0.01);
  c.expect_right("cos", 0.01);
}

// Every pair of sizes from the tiny to the huge (the ratios where each path begins, where the
// products would overflow or leave the normal range), with every sign.
TEST(Maths, AtanAndHypotOfHardArgumentsRoundCorrectly) {
  const double big = std::numeric_limits<double>::max(), least = std::numeric_limits<double>::min();
  const double xs[] = {1,       3,        0.5,     1.0 / 64, 1.0 / 128, 3.0 / 128,
                       0x1p-60, 0x1p-61,  0x1p-27, 0x1p500,  0x1p-500,  0x1p-450,
                       big,     least,    1e-310,  1e300,    1e-300,    7.25};
  Tally a, h;
  for (double x : xs) {
    for (double y0 : xs) {
      for (double y : around(y0, 2, 2)) {
        for (double sx : {1.0, -1.0}) {
          for (double sy : {1.0, -1.0}) check_atan2_hypot(a, h, sy * y, sx * x);
        }
      }
    }
  }
  a.expect_right("atan2", 0.01);
  h.expect_right("hypot", 0.01);
}

void report(const char* name, const Tally& t) {
  std::printf("%-6s %ld cases: %ld not the nearest double; the system's function differs on %ld "
              "(%.3f%%)\n",
              name, t.cases, t.wrong, t.system_differs, 100.0 * t.system_differs / t.cases);
}

// The ranges play meets: angles in radians of a few turns either way, whole and fractional
// degrees turned to radians (the canvas's rotations, the particles' directions), differences
// between points of the stage, and the particle pictures' texel grid.
TEST(Maths, SweepsOfThePlayRangesRoundCorrectly) {
  std::mt19937_64 rng(20260104);
  std::uniform_real_distribution<double> turns(-8 * kPi, 8 * kPi), stage(-2000, 2000), unit(-1, 1);
  Tally s, c, a, h;
  for (int i = 0; i < 100000; ++i) check_sin_cos(s, c, turns(rng));
  for (int d = -72000; d <= 72000; d += 3) check_sin_cos(s, c, d / 100.0 * kPi / 180);
  for (int i = 0; i < 100000; ++i) {
    auto& range = i % 2 ? stage : unit;
    const double y = range(rng), x = range(rng);
    check_atan2_hypot(a, h, y, x);
  }
  constexpr int kTexels = 128;
  const auto texel = [](int t) { return (t + 0.5 - kTexels / 2.0) / (kTexels / 2.0); };
  for (int ty = 0; ty < kTexels; ++ty) {
    for (int tx = 0; tx < kTexels; ++tx) check_atan2_hypot(a, h, texel(ty), texel(tx));
  }
  s.expect_right("sin", 1e-5);
  c.expect_right("cos", 1e-5);
  a.expect_right("atan2", 1e-5);
  h.expect_right("hypot", 1e-5);
  report("sin", s);
  report("cos", c);
  report("atan2", a);
  report("hypot", h);
}

#endif  // YATAI_HAVE_QUADMATH

}  // namespace
