// maths.cpp -- sine, cosine, arc tangent and hypotenuse from exact IEEE operations.
//
// Each function first evaluates to within about 2^-65 of the result, quickly, and keeps that
// when it is enough to tell how the exact value rounds (all but a fraction of a percent of
// calls); otherwise it evaluates again in double-double arithmetic, to about 2^-100. The exact
// sums and products below rely on every operation rounding on its own: the build must never
// fuse a * b + c into one operation (-ffp-contract=off).
#include "engine/maths.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace eng {
namespace {

// --- double-double arithmetic: a value held as the unevaluated sum hi + lo ---

struct DD {
  double hi, lo;
};

// a + b exactly.
DD two_sum(double a, double b) {
  const double s = a + b, v = s - a;
  return {s, (a - (s - v)) + (b - v)};
}

// a + b exactly, where |a| >= |b| or a is 0.
DD fast_two_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a - b exactly, likewise.
DD fast_two_diff(double a, double b) {
  const double s = a - b;
  return {s, (a - s) - b};
}

// a as two halves of at most 26 bits (for |a| below 2^995).
DD split(double a) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double hi = c - (c - a);
  return {hi, a - hi};
}

// a * b exactly (Dekker's product), for products well inside the normal range.
DD two_prod(double a, double b) {
  const double p = a * b;
  const DD x = split(a), y = split(b);
  return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

// a * a exactly, likewise.
DD two_square(double a) {
  const double p = a * a;
  const DD x = split(a);
  return {p, ((x.hi * x.hi - p) + 2 * x.hi * x.lo) + x.lo * x.lo};
}

DD add(DD a, DD b) {
  const DD s = two_sum(a.hi, b.hi), t = two_sum(a.lo, b.lo);
  const DD u = fast_two_sum(s.hi, s.lo + t.hi);
  return fast_two_sum(u.hi, u.lo + t.lo);
}

DD mul(DD a, DD b) {
  const DD p = two_prod(a.hi, b.hi);
  return fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

DD neg(DD a) { return {-a.hi, -a.lo}; }

// A value near the truth: s + t, not rounded yet, within err of the exact value.
struct Near {
  double s, t, err;
};

// The rounded value, if every value within err of it rounds alike.
bool rounds_surely(const Near& v, double& out) {
  out = v.s + (v.t + v.err);
  return out == v.s + (v.t - v.err);
}

constexpr double kPiOver2[3] = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54,
                                -0x1.f1976b7ed8fbcp-110};
constexpr DD kPiOver2DD = {kPiOver2[0], kPiOver2[1]};
constexpr DD kPi = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};

// --- sine and cosine ---

// sin(i pi/256) for i = 0..128: its value rounded to 26 bits, and the rest (the two within
// 2^-79 of it).
constexpr double kSinTable[129][2] = {
    {0x0.0p+0, 0x0.0p+0},
    {0x1.921d200000000p-7, -0x1.909c3dccf0e28p-34},
    {0x1.92155f8000000p-6, -0x1.7266081b1d631p-36},
    {0x1.2d86578000000p-5, -0x1.35d51974bc84dp-32},
    {0x1.91f65f0000000p-5, 0x1.0dd813e6ed42fp-33},
    {0x1.f656e78000000p-5, 0x1.f820dfed1e142p-33},
    {0x1.2d52090000000p-4, 0x1.670cfae65f775p-31},
    {0x1.5f6d008000000p-4, 0x1.4d520c60bfdd3p-31},
    {0x1.917a6c0000000p-4, -0x1.eb25ea0f138c7p-31},
    {0x1.c3785c8000000p-4, -0x1.84f4ac29e73bep-34},
    {0x1.f564e58000000p-4, -0x1.568cf1cbb1f72p-32},
    {0x1.139f0d0000000p-3, -0x1.250a89548d0d3p-31},
    {0x1.2c81070000000p-3, -0x1.719ec5dd9ffebp-31},
    {0x1.45576b0000000p-3, 0x1.293e59daf4bb8p-31},
    {0x1.5e21448000000p-3, -0x1.ba601cd59c011p-30},
    {0x1.76dd9e0000000p-3, -0x1.af40ceb8a8445p-31},
    {0x1.8f8b840000000p-3, -0x1.cb2cfaa4da337p-30},
    {0x1.a82a028000000p-3, -0x1.27fdd7b0f20c0p-30},
    {0x1.c0b8268000000p-3, 0x1.3f27b17e50ebcp-30},
    {0x1.d934fe8000000p-3, -0x1.5d5e775148dbbp-30},
    {0x1.f19f978000000p-3, 0x1.90af8d57a4222p-30},
    {0x1.04fb810000000p-2, -0x1.c8025200a0967p-30},
    {0x1.111d260000000p-2, 0x1.58fb3bb049841p-29},
    {0x1.1d34440000000p-2, -0x1.6649845c83507p-31},
    {0x1.2940630000000p-2, -0x1.2a60fa574a369p-30},
    {0x1.35410c0000000p-2, 0x1.70c0a8d869ffap-29},
    {0x1.4135c98000000p-2, -0x1.f44cff5e6d077p-29},
    {0x1.4d1e240000000p-2, 0x1.3c73b51241722p-29},
    {0x1.58f9a78000000p-2, -0x1.2a701180f7ee0p-29},
    {0x1.64c7de0000000p-2, -0x1.606c1cf7796a6p-29},
    {0x1.7088530000000p-2, 0x1.f48b3d5da7310p-31},
    {0x1.7c3a930000000p-2, 0x1.1dcce7019a3f2p-30},
    {0x1.87de2a8000000p-2, -0x1.51569d2e59dbap-30},
    {0x1.9372a60000000p-2, 0x1.de49eb968431ap-29},
    {0x1.9ef7940000000p-2, 0x1.d476c516da813p-29},
    {0x1.aa6c828000000p-2, 0x1.b69fe4c541df2p-29},
    {0x1.b5d1008000000p-2, 0x1.e15cc02b66c59p-30},
    {0x1.c1249d8000000p-2, 0x1.1ee69fb15512cp-38},
    {0x1.cc66e98000000p-2, 0x1.31c45e16850e6p-30},
    {0x1.d797758000000p-2, 0x1.c371c4aaa1d91p-29},
    {0x1.e2b5d38000000p-2, 0x1.bd8ec78362475p-36},
    {0x1.edc1950000000p-2, 0x1.77bc6ac45e108p-29},
    {0x1.f8ba4d8000000p-2, 0x1.fc4d5cfda27c0p-29},
    {0x1.01cfc88000000p-1, -0x1.6782924d28d7ap-30},
    {0x1.0738798000000p-1, 0x1.22ffed9697fafp-29},
    {0x1.0c97050000000p-1, -0x1.513b38b1a7afcp-28},
    {0x1.11eb358000000p-1, -0x1.f25a6ebde476dp-28},
    {0x1.1734d60000000p-1, 0x1.ef6da450221a6p-28},
    {0x1.1c73b38000000p-1, 0x1.ae68c86c9774ap-29},
    {0x1.21a7998000000p-1, 0x1.33eb58b1613a2p-29},
    {0x1.26d0550000000p-1, -0x1.917690abb4e88p-28},
    {0x1.2bedb28000000p-1, -0x1.02860b0452607p-28},
    {0x1.30ff800000000p-1, -0x1.8f47e58f7e631p-28},
    {0x1.36058b0000000p-1, 0x1.0659f2b80d317p-29},
    {0x1.3affa28000000p-1, 0x1.2050b93c7c4bcp-29},
    {0x1.3fed950000000p-1, 0x1.a2ab6a26d22ccp-28},
    {0x1.44cf328000000p-1, -0x1.7b7114f3fc4afp-28},
    {0x1.49a4498000000p-1, 0x1.cd849c5b023d2p-28},
    {0x1.4e6cab8000000p-1, 0x1.f1f2f489e149fp-28},
    {0x1.5328290000000p-1, 0x1.51aacae5ed147p-28},
    {0x1.57d6938000000p-1, -0x1.b989b02eae413p-28},
    {0x1.5c77bc0000000p-1, -0x1.9afe73be58559p-29},
    {0x1.610b758000000p-1, -0x1.7169909251b35p-28},
    {0x1.6591928000000p-1, -0x1.07c3e14785361p-28},
    {0x1.6a09e68000000p-1, -0x1.80c4336f74d05p-29},
    {0x1.6e74458000000p-1, -0x1.8aaba8bb78079p-28},
    {0x1.72d0838000000p-1, -0x1.00069bcac43c4p-33},
    {0x1.771e760000000p-1, -0x1.f91b3da8c0c5dp-30},
    {0x1.7b5df20000000p-1, 0x1.3557d76f0ac85p-28},
    {0x1.7f8ece0000000p-1, 0x1.ab8bb84c6e4e6p-28},
    {0x1.83b0e08000000p-1, 0x1.ffcbb6e90bdf0p-28},
    {0x1.87c4010000000p-1, -0x1.1745052dabc0cp-31},
    {0x1.8bc8068000000p-1, 0x1.8a8ba05a743dap-28},
    {0x1.8fbcca0000000p-1, 0x1.f7ca0674902b3p-28},
    {0x1.93a2248000000p-1, 0x1.9263fb4f5066ap-29},
    {0x1.9777ef8000000p-1, -0x1.9c145f22a8f34p-28},
    {0x1.9b3e048000000p-1, -0x1.8f17e98771434p-34},
    {0x1.9ef43f0000000p-1, -0x1.aca0d793880d2p-30},
    {0x1.a29a7a0000000p-1, 0x1.189e0776ba27fp-31},
    {0x1.a630918000000p-1, 0x1.817d70e16eeebp-28},
    {0x1.a9b6628000000p-1, 0x1.0ea1a3033ec62p-29},
    {0x1.ad2bca0000000p-1, -0x1.de2aef51fef82p-29},
    {0x1.b090a58000000p-1, 0x1.501ff9b649740p-33},
    {0x1.b3e4d40000000p-1, -0x1.0aa8ee7adae30p-29},
    {0x1.b728348000000p-1, -0x1.7348e1378d3e6p-28},
    {0x1.ba5aa68000000p-1, -0x1.94de5b40ad8e4p-30},
    {0x1.bd7c0b0000000p-1, -0x1.c8356b304b4e6p-28},
    {0x1.c08c428000000p-1, -0x1.8daab6f275401p-29},
    {0x1.c38b2f0000000p-1, 0x1.80bdb0d23e9d1p-29},
    {0x1.c678b38000000p-1, -0x1.bbc632713c9aap-28},
    {0x1.c954b20000000p-1, 0x1.3411f4f68244fp-29},
    {0x1.cc1f0f0000000p-1, 0x1.fe7e2e1e57614p-28},
    {0x1.ced7af8000000p-1, -0x1.e19c46879edafp-28},
    {0x1.d17e778000000p-1, -0x1.e0e5120440769p-28},
    {0x1.d4134d0000000p-1, 0x1.4dc939ac42b5bp-29},
    {0x1.d696170000000p-1, 0x1.e4f34561739e4p-28},
    {0x1.d906bd0000000p-1, -0x1.9ae573aea067cp-30},
    {0x1.db65260000000p-1, 0x1.1c504d6521181p-28},
    {0x1.ddb13b8000000p-1, -0x1.333dc39f0f20ep-29},
    {0x1.dfeae60000000p-1, 0x1.16df1555d62afp-28},
    {0x1.e212108000000p-1, -0x1.84bc8da0298eep-28},
    {0x1.e426a48000000p-1, 0x1.95e0bf350e711p-28},
    {0x1.e6288f0000000p-1, -0x1.db8f7708b5ab8p-28},
    {0x1.e817ba8000000p-1, 0x1.a6688662f5019p-28},
    {0x1.e9f4158000000p-1, -0x1.39d225a27d387p-29},
    {0x1.ebbd8c8000000p-1, 0x1.be16e871b2318p-30},
    {0x1.ed740e8000000p-1, -0x1.2f6d3985f4e1cp-30},
    {0x1.ef178a0000000p-1, 0x1.f239e12c6214dp-28},
    {0x1.f0a7ef8000000p-1, 0x1.c9186b952c7aep-28},
    {0x1.f2252f8000000p-1, -0x1.138a4c9065c0ep-30},
    {0x1.f38f3b0000000p-1, -0x1.cd8d3b9d7bafbp-28},
    {0x1.f4e6038000000p-1, 0x1.8597966711fe2p-28},
    {0x1.f6297d0000000p-1, -0x1.1469faa77a357p-34},
    {0x1.f7599a0000000p-1, 0x1.d0903bb09e63bp-28},
    {0x1.f8764f8000000p-1, 0x1.38a5d49ab2567p-28},
    {0x1.f97f928000000p-1, -0x1.9b7b32bc55c1ep-28},
    {0x1.fa75580000000p-1, -0x1.eeb5d2bd05465p-30},
    {0x1.fb57970000000p-1, 0x1.95d741237f58ep-29},
    {0x1.fc26470000000p-1, 0x1.c33fa68f64334p-30},
    {0x1.fce1600000000p-1, -0x1.492cc295dd6f8p-28},
    {0x1.fd88da0000000p-1, 0x1.e89292cf04139p-28},
    {0x1.fe1cb00000000p-1, -0x1.a1527b72ee0e7p-28},
    {0x1.fe9cdb0000000p-1, -0x1.7f3be2f56f099p-28},
    {0x1.ff09568000000p-1, -0x1.38c7295fcae64p-28},
    {0x1.ff621e0000000p-1, 0x1.bcb6bef1d421fp-28},
    {0x1.ffa72f0000000p-1, -0x1.08a362d33736dp-37},
    {0x1.ffd8860000000p-1, 0x1.099a19765595dp-30},
    {0x1.fff6218000000p-1, -0x1.646d24a88970ep-29},
    {0x1.0000000000000p+0, 0x0.0p+0},
};

// Near zero, sin x = x + x^3 P(x^2) and cos x = 1 - x^2/2 + x^4 Q(x^2) for |x| < 2^-5, by
// Taylor's series, which leave out less than 2^-70 of the result there.
constexpr double kSmall = 0x1p-5;
constexpr double kSin3 = -0x1.5555555555555p-3, kSin5 = 0x1.1111111111111p-7,
                 kSin7 = -0x1.a01a01a01a01ap-13, kSin9 = 0x1.71de3a556c734p-19;
constexpr double kCos4 = 0x1.5555555555555p-5, kCos6 = -0x1.6c16c16c16c17p-10,
                 kCos8 = 0x1.a01a01a01a01ap-16;
// Their errors: sin x's, relative to x^3 P (the analysis gives 2^-50.9); cos x's, relative to
// x^2 (2^-54: x^2 is rounded).
constexpr double kSmallSinError = 0x1p-49, kSmallCosError = 0x1p-52;

struct NearPair {
  Near sin, cos;
};

inline NearPair near_small(double x) {
  const double p = x * x;
  const double sin_rest = x * p * (kSin3 + p * (kSin5 + p * (kSin7 + p * kSin9)));
  const DD cos_head = fast_two_sum(1, -0.5 * p);
  const double cos_rest = cos_head.lo + p * p * (kCos4 + p * (kCos6 + p * kCos8));
  return {{x, sin_rest, sin_rest * kSmallSinError}, {cos_head.hi, cos_rest, p * kSmallCosError}};
}

// Further out, x = k pi/256 + r with |r| <= pi/512, and sin and cos of k pi/256 from a table,
// for |x| below 2^10: there k < 2^17 and k times the step's first part, of 36 bits, is exact.
constexpr double kQuickLimit = 0x1p10;
constexpr double kStepsPerRadian = 0x1.45f306dc9c883p+6;  // 256/pi
constexpr double kStep[2] = {0x1.921fb5444p-7, 0x1.68c234c4c6629p-46};  // pi/256, to 2^-99
constexpr double kToWhole = 0x1.8p52;  // added to a number below 2^51, rounds it to a whole one
constexpr double kToGrid = 0x1.8p18;   // added to r and taken away, rounds it to 2^-34
// The table path's error, relative to the result (the analysis gives 2^-65), and r's after the
// reduction (2^-79; here k >= 3, so there always is one).
constexpr double kTableError = 0x1p-63, kReductionError = 0x1p-78;

// sin and cos of j pi/256 for a whole turn, j = 0..511, from the quarter turn's table.
struct alignas(32) Step {  // one to a cache line
  double sin_head, sin_rest, cos_head, cos_rest;
};
constexpr std::array<Step, 512> kTurn = [] {
  const auto sine = [](int j) {
    const int m = j % 256, i = m <= 128 ? m : 256 - m;
    const double sign = j < 256 ? 1 : -1;
    return std::pair{sign * kSinTable[i][0], sign * kSinTable[i][1]};
  };
  std::array<Step, 512> t{};
  for (int j = 0; j < 512; ++j) {
    const auto [sh, sr] = sine(j);
    const auto [ch, cr] = sine((j + 128) % 512);
    t[j] = {sh, sr, ch, cr};
  }
  return t;
}();

// The sine and cosine of x = k pi/256 + r from the table's S = sin(k pi/256) and
// C = cos(k pi/256): sin x = S cos r + C sin r, cos x = C cos r - S sin r. The large terms,
// S + C r and C - S r, are summed exactly (the heads of 26 bits times r cut to 27 bits are
// exact products); the rest are small and summed in plain doubles.
inline NearPair near_table(double x) {
  const double steps = x * kStepsPerRadian + kToWhole;
  const double kd = steps - kToWhole;
  const auto k = static_cast<unsigned>(std::bit_cast<std::uint64_t>(steps));
  // x - kd kStep[0] is exact; taking kd kStep[1] (below 2^-29) from it is exact too, but where
  // r is below 2^-28, and then within 2^-80.
  const DD r = fast_two_diff(x - kd * kStep[0], kd * kStep[1]);
  const Step& a = kTurn[k & 511];
  const double s = a.sin_head + a.sin_rest, c = a.cos_head + a.cos_rest;
  const double ra = (r.hi + kToGrid) - kToGrid, rb = r.hi - ra;
  const double r2 = r.hi * r.hi;
  const double sin_less_r = r.hi * r2 * (kSin3 + r2 * (kSin5 + r2 * kSin7)) + r.lo;
  const double cos_less_1 = r2 * (-0.5 + r2 * (kCos4 + r2 * kCos6)) - r.hi * r.lo;
  // |S| or |C| >= sin(pi/256) beside |r| <= pi/512 (but an S or C of 0, and then exact).
  const DD sin_head = fast_two_sum(a.sin_head, a.cos_head * ra);
  const DD cos_head = fast_two_diff(a.cos_head, a.sin_head * ra);
  const double sin_rest =
      a.sin_rest + a.cos_head * rb + a.cos_rest * r.hi + c * sin_less_r + s * cos_less_1;
  const double cos_rest =
      a.cos_rest - a.sin_head * rb - a.sin_rest * r.hi - s * sin_less_r + c * cos_less_1;
  const auto err = [](double v) { return std::fabs(v) * kTableError + kReductionError; };
  return {{sin_head.hi, sin_head.lo + sin_rest, err(sin_head.hi)},
          {cos_head.hi, cos_head.lo + cos_rest, err(cos_head.hi)}};
}

// --- the careful path: any x, to about 2^-100 ---

// 2/pi's first 1536 bits, 32 to a word.
constexpr std::uint32_t kTwoOverPi[48] = {
    0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599, 0x3c439041,
    0xfe5163ab, 0xdebbc561, 0xb7246e3a, 0x424dd2e0, 0x06492eea, 0x09d1921c,
    0xfe1deb1c, 0xb129a73e, 0xe88235f5, 0x2ebb4484, 0xe99c7026, 0xb45f7e41,
    0x3991d639, 0x835339f4, 0x9c845f8b, 0xbdf9283b, 0x1ff897ff, 0xde05980f,
    0xef2f118b, 0x5a0a6d1f, 0x6d367ecf, 0x27cb09b7, 0x4f463f66, 0x9e5fea2d,
    0x7527bac7, 0xebe5f17b, 0x3d0739f7, 0x8a5292ea, 0x6bfb5fb1, 0x1f8d5d08,
    0x56033046, 0xfc7b6bab, 0xf0cfbc20, 0x9af4361d, 0xa9e39161, 0x5ee61b08,
    0x6599855f, 0x14a06840, 0x8dffd880, 0x4d732731, 0x06061556, 0xca73a8c9,
};

// x as n quarter turns plus r, |r| <= pi/4, r to about 2^-120 of itself: x times 2/pi from as
// many of 2/pi's bits as x's size needs (Payne and Hanek's reduction), for finite x.
struct Quarters {
  unsigned n;
  DD r;
};

Quarters quarters(double x) {
  if (std::fabs(x) <= 0x1.921fb54442d18p-1) return {0, {x, 0}};
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t m = (bits & 0xfffffffffffffull) | 0x10000000000000ull;
  const int e = static_cast<int>(bits >> 52 & 0x7ff) - 1075;  // |x| = m 2^e
  // The words of 2/pi before j0 add only whole multiples of four quarter turns.
  const int j0 = e >= 2 ? (e - 2) / 32 : 0;
  constexpr int kWords = 10;
  std::uint32_t prod[kWords + 2] = {};  // m times words j0.. of 2/pi, least significant first
  for (int half = 0; half < 2; ++half) {
    const std::uint64_t mh = half ? m >> 32 : m & 0xffffffffu;
    std::uint64_t carry = 0;
    for (int l = 0; l < kWords; ++l) {
      const std::uint64_t t = mh * kTwoOverPi[j0 + kWords - 1 - l] + prod[l + half] + carry;
      prod[l + half] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    prod[kWords + half] = static_cast<std::uint32_t>(carry);
  }
  // The product's bits from bit `from` up (64 of them); the whole quarter turns start at bit
  // `point`.
  const auto bits_from = [&prod](int from) {
    const auto limb = [&prod](int i) -> std::uint64_t { return i < kWords + 2 ? prod[i] : 0; };
    const int i = from / 32, sh = from % 32;
    const std::uint64_t low = (limb(i) | limb(i + 1) << 32) >> sh;
    return sh ? low | limb(i + 2) << (64 - sh) : low;
  };
  const int point = 32 * (j0 + kWords) - e;
  unsigned n = static_cast<unsigned>(bits_from(point)) & 3;
  std::uint64_t f[3] = {bits_from(point - 64), bits_from(point - 128), bits_from(point - 192)};
  // A fraction past a half is the next quarter turn less the rest.
  const bool back = f[0] >> 63;
  if (back) {
    ++n;
    f[2] = ~f[2] + 1;
    f[1] = ~f[1] + (f[2] == 0);
    f[0] = ~f[0] + (f[2] == 0 && f[1] == 0);
  }
  // The fraction's leading bits (it keeps at least 128 of them: no double lies within 2^-62
  // quarter turns of a whole number of them).
  int shift = 0;
  while (f[0] == 0 && shift < 128) {
    f[0] = f[1];
    f[1] = f[2];
    f[2] = 0;
    shift += 64;
  }
  if (const int z = std::countl_zero(f[0]); z > 0 && z < 64) {
    f[0] = f[0] << z | f[1] >> (64 - z);
    f[1] = f[1] << z | f[2] >> (64 - z);
    shift += z;
  }
  const double head = static_cast<double>(f[0] >> 11) * 0x1p-53;
  const double next = static_cast<double>((f[0] & 0x7ff) << 42 | f[1] >> 22) * 0x1p-106;
  const double last = static_cast<double>(f[1] & 0x3fffff) * 0x1p-128;
  const DD frac = {std::ldexp(head, -shift), std::ldexp(next + last, -shift)};
  DD r = mul(frac, kPiOver2DD);
  r.lo += frac.hi * kPiOver2[2];
  if (back) r = neg(r);
  if (x < 0) return {(4 - n) & 3, neg(r)};
  return {n & 3, r};
}

// Taylor's coefficients in double-double: (-1)^(k+1) / (2k+3)! and (-1)^(k+1) / (2k+2)!, k = 0..13.
constexpr double kSinSeries[14][2] = {
    {-0x1.5555555555555p-3, -0x1.5555555555555p-57},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {-0x1.ae64567f544e4p-26, 0x1.c062e06d1f209p-80},
    {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {-0x1.ae7f3e733b81fp-41, -0x1.1d8656b0ee8cbp-97},
    {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
    {-0x1.2f49b46814157p-57, -0x1.2650f61dbdcb4p-112},
    {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
    {-0x1.761b41316381ap-75, 0x1.3423c7d91404fp-130},
    {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},
    {-0x1.d1ab1c2dccea3p-94, -0x1.054d0c78aea14p-149},
    {0x1.259f98b4358adp-103, 0x1.eaf8c39dd9bc5p-157},
};
constexpr double kCosSeries[14][2] = {
    {-0x1.0000000000000p-1, 0x0.0p+0},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {-0x1.27e4fb7789f5cp-22, -0x1.cbbc05b4fa99ap-76},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {-0x1.93974a8c07c9dp-37, -0x1.05d6f8a2efd1fp-92},
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {-0x1.6827863b97d97p-53, -0x1.eec01221a8b0bp-107},
    {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
    {-0x1.0ce396db7f853p-70, 0x1.aebcdbd20331cp-124},
    {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
    {-0x1.88e85fc6a4e5ap-89, 0x1.71c37ebd16540p-143},
    {0x1.0a18a2635085dp-98, 0x1.b9e2e28e1aa54p-153},
};

// sin r and cos r for |r| <= pi/4 by Taylor's series, to about 2^-104.
DD sin_series(DD r) {
  const DD r2 = mul(r, r);
  DD p = {kSinSeries[13][0], kSinSeries[13][1]};
  for (int k = 12; k >= 0; --k) p = add(mul(p, r2), {kSinSeries[k][0], kSinSeries[k][1]});
  return add(r, mul(mul(p, r2), r));
}

DD cos_series(DD r) {
  const DD r2 = mul(r, r);
  DD p = {kCosSeries[13][0], kCosSeries[13][1]};
  for (int k = 12; k >= 0; --k) p = add(mul(p, r2), {kCosSeries[k][0], kCosSeries[k][1]});
  return add({1, 0}, mul(p, r2));
}

// The sine of x plus q quarter turns (q = 1: the cosine), on the careful path.
double careful_sin(double x, unsigned q) {
  if (!std::isfinite(x)) return x - x;  // NaN
  const Quarters a = quarters(x);
  const unsigned n = a.n + q;
  const DD v = n & 1 ? cos_series(a.r) : sin_series(a.r);
  return n & 2 ? -(v.hi + v.lo) : v.hi + v.lo;
}

// sin x, cos x or both, as kWant asks (each computed only if asked for).
enum Want { kWantSin = 1, kWantCos = 2 };

template <int kWant>
SinCos sine_and_cosine(double x) {
  const double ax = std::fabs(x);
  if (ax < 0x1p-27) return {x, 1};  // sin x is x, cos x is 1, to their last bit
  const auto rounded = [x](const NearPair& a) {
    SinCos out = {0, 0};
    if ((kWant & kWantSin) && !rounds_surely(a.sin, out.sin)) out.sin = careful_sin(x, 0);
    if ((kWant & kWantCos) && !rounds_surely(a.cos, out.cos)) out.cos = careful_sin(x, 1);
    return out;
  };
  if (ax < kSmall) return rounded(near_small(x));
  if (ax < kQuickLimit) return rounded(near_table(x));
  return {kWant & kWantSin ? careful_sin(x, 0) : 0, kWant & kWantCos ? careful_sin(x, 1) : 0};
}

// --- arc tangent ---

// atan(i/64) for i = 0..64, in double-double.
constexpr double kAtanTable[65][2] = {
    {0x0.0p+0, 0x0.0p+0},
    {0x1.fff555bbb729bp-7, -0x1.220c39d4dff50p-61},
    {0x1.ffd55bba97625p-6, -0x1.5ec431444912cp-60},
    {0x1.7fb818430da2ap-5, -0x1.86ef8f794f105p-63},
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
    {0x1.3f59f0e7c559dp-4, 0x1.ac4ce285df847p-58},
    {0x1.7ee182602f10fp-4, -0x1.cfb654c0c3d98p-58},
    {0x1.be39ebe6f07c3p-4, 0x1.f7b8f29a05987p-58},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.1e1fafb043727p-3, -0x1.b485914dacf8cp-59},
    {0x1.3d6eee8c6626cp-3, 0x1.61a3b0ce9281bp-57},
    {0x1.5c9811e3ec26ap-3, -0x1.054ab2c010f3dp-58},
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {0x1.9a6a8e96c8626p-3, 0x1.cf601e7b4348ep-59},
    {0x1.b90d7529260a2p-3, 0x1.17b10d2e0e5abp-61},
    {0x1.d77d5df205736p-3, 0x1.c648d1534597ep-57},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.09dc597d86362p-2, 0x1.62e47390cb865p-56},
    {0x1.18bf5a30bf178p-2, 0x1.30ca4748b1bf9p-57},
    {0x1.278372057ef46p-2, -0x1.077cdd36dfc81p-56},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {0x1.44aa436c2af0ap-2, -0x1.5d5e43c55b3bap-56},
    {0x1.530ad9951cd4ap-2, -0x1.2566480884082p-57},
    {0x1.614840309cfe2p-2, -0x1.a725715711f00p-56},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.7d5604b63b3f7p-2, 0x1.69c885c2b249ap-56},
    {0x1.8b24d394a1b25p-2, 0x1.b6d0ba3748fa8p-56},
    {0x1.98cd5454d6b18p-2, 0x1.9e6c988fd0a77p-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {0x1.b3a911da65c6cp-2, 0x1.ae187b1ca5040p-56},
    {0x1.c0db4c94ec9f0p-2, -0x1.cc1ce70934c34p-56},
    {0x1.cde53432c1351p-2, -0x1.a2cfa4418f1adp-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.e77eb7f175a34p-2, 0x1.0e53dc1bf3435p-56},
    {0x1.f40dd0b541418p-2, -0x1.a3992dc382a23p-57},
    {0x1.0039c73c1a40cp-1, -0x1.b32c949c9d593p-55},
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},
    {0x1.0c6145b5b43dap-1, 0x1.974fa13b5404fp-58},
    {0x1.1255d9bfbd2a9p-1, -0x1.2bdaee1c0ee35p-58},
    {0x1.1835a88be7c13p-1, 0x1.c621cec00c301p-55},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.23b71e2cc9e6ap-1, 0x1.c421c9f38224ep-57},
    {0x1.2958e59308e31p-1, -0x1.09e73b0c6c087p-56},
    {0x1.2ee628406cbcap-1, 0x1.c5d5e9ff0cf8dp-55},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {0x1.39c391cd4171ap-1, -0x1.2304331d8bf46p-55},
    {0x1.3f13fb89e96f4p-1, 0x1.ecf8b492644f0p-56},
    {0x1.445065b795b56p-1, -0x1.f76d0163f79c8p-56},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.4e8de5bb6ec04p-1, 0x1.4a33dbeb3796cp-55},
    {0x1.538f57b89061fp-1, -0x1.1bb74abda520cp-55},
    {0x1.587d81f732fbbp-1, -0x1.5e5c9d8c5a950p-56},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {0x1.6220d115d7b8ep-1, -0x1.2b785350ee8c1p-57},
    {0x1.66d663923e087p-1, -0x1.6ea6febe8bbbap-56},
    {0x1.6b798920b3d99p-1, -0x1.a80386188c50ep-55},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.748978fba8e0fp-1, 0x1.7b2a6165884a1p-59},
    {0x1.78f6bbd5d315ep-1, 0x1.406a089803740p-55},
    {0x1.7d528289fa093p-1, 0x1.560821e2f3aa9p-55},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {0x1.85d69576cc2c5p-1, 0x1.6b66e7fc8b8c3p-57},
    {0x1.89ff5ff57f1f8p-1, -0x1.55b9a5e177a1bp-55},
    {0x1.8e17aa99cc05ep-1, -0x1.ec182ab042f61p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};
// The series' coefficients in double-double: (-1)^(k+1) / (2k+3), k = 0..7.
constexpr double kAtanSeries[8][2] = {
    {-0x1.5555555555555p-2, -0x1.5555555555555p-56},
    {0x1.999999999999ap-3, -0x1.999999999999ap-57},
    {-0x1.2492492492492p-3, -0x1.2492492492492p-57},
    {0x1.c71c71c71c71cp-4, 0x1.c71c71c71c71cp-58},
    {-0x1.745d1745d1746p-4, 0x1.745d1745d1746p-59},
    {0x1.3b13b13b13b14p-4, -0x1.3b13b13b13b14p-58},
    {-0x1.1111111111111p-4, -0x1.1111111111111p-60},
    {0x1.e1e1e1e1e1e1ep-5, 0x1.e1e1e1e1e1e1ep-61},
};

// Below this ratio atan z is z (z^3 / 3 is far below z's last bit, even seen from pi).
constexpr double kAtanTiny = 0x1p-60;
constexpr double kAtan3 = -0x1.5555555555555p-2, kAtan5 = 0x1.999999999999ap-3,
                 kAtan7 = -0x1.2492492492492p-3, kAtan9 = 0x1.c71c71c71c71cp-4;
// The quick path's error, relative to the result (its analysis gives 2^-70).
constexpr double kAtanQuickError = 0x1p-66;

// atan t for |t| <= 1/128 by its series, to about 2^-106.
DD atan_series(DD t) {
  const DD t2 = mul(t, t);
  DD p = {kAtanSeries[7][0], kAtanSeries[7][1]};
  for (int k = 6; k >= 0; --k) p = add(mul(p, t2), {kAtanSeries[k][0], kAtanSeries[k][1]});
  return add(t, mul(mul(p, t2), t));
}

// atan(n / d) measured from base (added, or taken away when minus), for 0 < n <= d finite.
double atan_ratio(double n, double d, DD base, bool minus) {
  if (n < d * kAtanTiny) {
    const double z = n / d;
    return base.hi == 0 ? z : base.hi + (base.lo + (minus ? -z : z));
  }
  // The ratio is what matters: bring the pair to where the exact products cannot overflow.
  if (d > 0x1p500) {
    n *= 0x1p-600;
    d *= 0x1p-600;
  } else if (d < 0x1p-500) {
    n *= 0x1p600;
    d *= 0x1p600;
  }
  // z = n / d to 2^-106; atan z = atan c + atan t with c = i/64 nearest z and
  // t = (z - c) / (1 + z c), |t| <= 1/128.
  const double zh = n / d;
  const DD zd = two_prod(zh, d);
  const double zl = ((n - zd.hi) - zd.lo) / d;  // the division's remainder is exact
  const int i = static_cast<int>((zh * 64 + kToWhole) - kToWhole);  // z 64 rounded, exactly
  const double c = i * 0x1p-6;
  const DD num = two_sum(zh - c, zl);  // zh - c is exact
  const DD zc = two_prod(zh, c);
  const DD den = fast_two_sum(1, zc.hi);
  const double den_lo = den.lo + zc.lo + zl * c;
  const double th = num.hi / den.hi;
  const DD td = two_prod(th, den.hi);
  const DD t = {th, (((num.hi - td.hi) - td.lo) + num.lo - th * den_lo) / den.hi};
  const DD table = {kAtanTable[i][0], kAtanTable[i][1]};

  const double t2 = th * th;
  const double series = th * t2 * (kAtan3 + t2 * (kAtan5 + t2 * (kAtan7 + t2 * kAtan9)));
  const auto from_base = [&](DD a) { return add(base, minus ? neg(a) : a); };
  const DD head = two_sum(table.hi, th);
  const DD quick = from_base({head.hi, head.lo + (table.lo + (t.lo - t.lo * t2) + series)});
  double out;
  if (rounds_surely({quick.hi, quick.lo, std::fabs(quick.hi) * kAtanQuickError}, out)) return out;
  const DD careful = from_base(add(table, atan_series(t)));
  return careful.hi + careful.lo;
}

// sqrt(a^2 + b^2) as its root r and a correction far below r's last bit, (a^2 + b^2 - r^2) / 2r
// from the exact squares, for a >= b where their exact products stay in the normal range.
inline DD root_of_squares(double a, double b) {
  const DD a2 = two_square(a), b2 = two_square(b);
  const double r = std::sqrt(a2.hi + b2.hi);
  const DD rr = two_square(r);
  // a^2 - r^2 is exact (a^2 >= r^2 / 2); the sums after it lose at most 2^-103 of s.
  return {r, (((a2.hi - rr.hi) + b2.hi) + ((a2.lo + b2.lo) - rr.lo)) / (2 * r)};
}

// hypot where a is below the normal range. The result is then a whole number of the least
// double, 2^-1074, below the normal range or just above it: counted in that unit, it is the
// root of A^2 + B^2 rounded to a whole number (never a tie: no square ends in a quarter).
double hypot_of_subnormals(double a, double b) {
  const DD h = root_of_squares(a * 0x1p600 * 0x1p474, b * 0x1p600 * 0x1p474);  // exactly
  const double whole = std::floor(h.hi), part = h.hi - whole;                  // exact
  const double n = part - 0.5 > -h.lo ? whole + 1 : part + 0.5 < -h.lo ? whole - 1 : whole;
  return n * 0x1p-1074;
}

// hypot(x, y) for a = max(|x|, |y|) and b = min(|x|, |y|) where the squares' exact products
// would leave the normal range, or are not needed. `sum` is x + y: the NaN to give for a NaN.
// (Kept out of line, so that the common case stays short.)
[[gnu::noinline]] double hypot_at_edges(double a, double b, double sum) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // b^2 / 2a below a quarter of a's last bit (as where b is 0), an infinity (even beside a
  // NaN), a NaN.
  if (b <= a * 0x1p-27 && a < kInf) return a;
  if (a == kInf || b == kInf) return kInf;
  if (!(a == a && b == b)) return sum;
  if (a < 0x1p-1022) return hypot_of_subnormals(a, b);
  // Brought to where the squares' exact products neither overflow nor lose bits below the
  // normal range, and back.
  const double scale = a < 1 ? 0x1p600 : 0x1p-600;
  const DD h = root_of_squares(a * scale, b * scale);
  return (h.hi + h.lo) / scale;
}

}  // namespace

double sin(double x) { return sine_and_cosine<kWantSin>(x).sin; }

double cos(double x) { return sine_and_cosine<kWantCos>(x).cos; }

SinCos sincos(double x) { return sine_and_cosine<kWantSin | kWantCos>(x); }

double atan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double ax = std::fabs(x), ay = std::fabs(y);
  const bool left = std::signbit(x);
  double a;
  if (ay == 0) {
    a = left ? kPi.hi : 0;
  } else if (ax == 0 || (ay == kInf && ax != kInf)) {
    a = kPiOver2[0];
  } else if (ax == kInf) {
    a = ay == kInf ? (left ? 0x1.2d97c7f3321d2p+1 : 0x1.921fb54442d18p-1) : (left ? kPi.hi : 0);
  } else if (ay <= ax) {
    a = left ? atan_ratio(ay, ax, kPi, true) : atan_ratio(ay, ax, {0, 0}, false);
  } else {
    a = atan_ratio(ax, ay, kPiOver2DD, !left);
  }
  return std::copysign(a, y);
}

double hypot(double x, double y) {
  double a = std::fabs(x), b = std::fabs(y);
  if (a < b) std::swap(a, b);
  if (!(a < 0x1p500 && b > a * 0x1p-27 && a > 0x1p-450)) return hypot_at_edges(a, b, x + y);
  const DD h = root_of_squares(a, b);
  return h.hi + h.lo;
}

}  // namespace eng
