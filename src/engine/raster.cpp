// raster.cpp -- the software renderer: replays display-list commands onto a premultiplied
// RGBA8 pixmap. Pictures are sampled bilinearly with fixed-point steps along each row with
// vector arithmetic wherever a sample's texels are all inside the picture: a flat or white
// picture samples only its alphas, eight pixels at a time, from its texels' corners gathered
// once (rim included) when pixels outnumber texels, or unturned, along each texel row, kept
// from one pixel row to the next; at one texel a pixel the weights are the same for every
// pixel and the texel rows are read as lines. Shapes get exact coverage across
// a row and kBands samples down it, worked out once per run of equal pixels, so a large fill
// costs little more than a memory fill. In a list, what opaque polygons cover at once is not
// drawn, and no command is drawn where opaque polygons drawn after it cover the ends of a row.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/display_list.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {
namespace {

static_assert(std::endian::native == std::endian::little, "pixels are handled as 32-bit words");

using u32 = std::uint32_t;
using i64 = std::int64_t;

// --- pixels as words (bytes r, g, b, a in memory) ---

u32 load(const std::uint8_t* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}
void store(std::uint8_t* p, u32 v) { std::memcpy(p, &v, 4); }
u32 pack(u32 r, u32 g, u32 b, u32 a) { return r | g << 8 | b << 16 | a << 24; }
u32 channel(u32 p, int k) { return (p >> (8 * k)) & 0xFF; }
u32 alpha_of(u32 p) { return p >> 24; }

constexpr u32 kLanes = 0x00FF00FF;  // two channels at a time, in bits 0..7 and 16..23

// x * f / 255, rounded, for each 8-bit value in the lanes, or for a lone value (f in 0..255).
u32 mul(u32 x, u32 f) {
  const u32 t = x * f + 0x00800080;
  return ((t + ((t >> 8) & kLanes)) >> 8) & kLanes;
}
// Every channel times f / 255.
u32 scale(u32 p, u32 f) { return mul(p & kLanes, f) | mul((p >> 8) & kLanes, f) << 8; }
// p + (q - p) * f / 256 on every channel (f in 0..255).
u32 lerp(u32 p, u32 q, u32 f) {
  const u32 rb = (((p & kLanes) * (256 - f) + (q & kLanes) * f) >> 8) & kLanes;
  const u32 ga = ((((p >> 8) & kLanes) * (256 - f) + ((q >> 8) & kLanes) * f) >> 8) & kLanes;
  return rb | ga << 8;
}
// Lane-wise sum, saturated at 255.
u32 lanes_add(u32 x, u32 y) {
  const u32 s = x + y;
  return (s | (0x01000100 - ((s >> 8) & 0x00010001))) & kLanes;
}

template <Blend B>
u32 blend(u32 d, u32 s) {
  if constexpr (B == Blend::Normal) return s + scale(d, 255 - alpha_of(s));
  if constexpr (B == Blend::Add)
    return lanes_add(d & kLanes, s & kLanes) | lanes_add((d >> 8) & kLanes, (s >> 8) & kLanes) << 8;
  if constexpr (B == Blend::Mask) return scale(d, alpha_of(s));
  return scale(d, 255 - alpha_of(s));
}

// Puts the source pixel s on the target pixel at p.
template <Blend B>
void put(std::uint8_t* p, u32 s) {
  if (B != Blend::Mask && s == 0) return;
  if (B == Blend::Normal && alpha_of(s) == 255)
    store(p, s);
  else
    store(p, blend<B>(load(p), s));
}

// --- two pixels at a time ---
// Each pixel's four channels in four 16-bit lanes, with the compiler's vector types (SSE2 on
// x86-64, plain scalar code on a target without a vector unit). The arithmetic is the word
// code's above, lane by lane, so both draw the same picture to the bit.

using u16x8 = std::uint16_t __attribute__((vector_size(16)));
using u8x8 = std::uint8_t __attribute__((vector_size(8)));
using u8x16 = std::uint8_t __attribute__((vector_size(16)));
using u32x2 = u32 __attribute__((vector_size(8)));
using u32x4 = u32 __attribute__((vector_size(16)));

u16x8 widen(u32 p, u32 q) {
  const auto b = std::bit_cast<u8x16>(u32x4{p, q, 0, 0});
  return std::bit_cast<u16x8>(
      __builtin_shufflevector(b, u8x16{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
}
u32x2 narrow(u16x8 x) { return std::bit_cast<u32x2>(__builtin_convertvector(x, u8x8)); }
u16x8 mul(u16x8 x, u16x8 f) {
  const u16x8 t = x * f + 128;
#if defined(__SSE2__)
  // (t + (t >> 8)) >> 8 is (t * 257) >> 16 for every 16-bit t: one high multiply.
  return std::bit_cast<u16x8>(
      _mm_mulhi_epu16(std::bit_cast<__m128i>(t), std::bit_cast<__m128i>(u16x8{} + 257)));
#else
  return (t + (t >> 8)) >> 8;
#endif
}
u16x8 lerp(u16x8 p, u16x8 q, u16x8 f) { return (p * (256 - f) + q * f) >> 8; }
u16x8 alphas(u16x8 x) { return __builtin_shufflevector(x, x, 3, 3, 3, 3, 7, 7, 7, 7); }

template <Blend B>
u16x8 blend(u16x8 d, u16x8 s) {
  if constexpr (B == Blend::Normal) return s + mul(d, 255 - alphas(s));
  if constexpr (B == Blend::Add) {
    const u16x8 sum = d + s;
    return sum > 255 ? u16x8{} + 255 : sum;
  }
  if constexpr (B == Blend::Mask) return mul(d, alphas(s));
  return mul(d, 255 - alphas(s));
}

float unit(float a) { return a >= 0 ? std::min(a, 1.0f) : 0.0f; }  // NaN reads as 0
u32 byte(double f) { return static_cast<u32>(std::clamp(f, 0.0, 1.0) * 255 + 0.5); }
u32 premultiplied(Color c, float alpha) {
  return scale(pack(c.r, c.g, c.b, 255), byte(unit(alpha)));
}
int clamp_to(double v, int lo, int hi) {
  return static_cast<int>(std::clamp(v, double(lo), double(hi)));
}

// The Mask blend keeps the target only where the source is: whatever a command does not reach
// is cleared, row by row as the command is drawn, and the rest by finish().
class MaskOutside {
 public:
  MaskOutside(Pixmap& dst, Blend b) : dst_(dst), on_(b == Blend::Mask) {}
  // The command covered [x0, x1) of row y.
  void row(int y, int x0, int x1) {
    if (!on_) return;
    clear_rows(next_, y);
    clear(y, 0, std::max(x0, 0));
    clear(y, std::min(x1, dst_.w), dst_.w);
    next_ = y + 1;
  }
  void finish() {
    if (on_) clear_rows(next_, dst_.h);
  }

 private:
  void clear(int y, int x0, int x1) {
    if (x1 > x0) std::memset(dst_.at(x0, y), 0, static_cast<size_t>(x1 - x0) * 4);
  }
  void clear_rows(int y0, int y1) {
    for (int y = y0; y < y1; ++y) clear(y, 0, dst_.w);
  }
  Pixmap& dst_;
  bool on_;
  int next_ = 0;
};

// Only four-byte pixmaps are drawn onto; coverage maps are read as white.
bool drawable_target(const Pixmap& p) { return p.channels == 4 && p.well_formed(); }

// The columns [first, second) of each pixel row that a command in a list can still change:
// opaque polygons drawn after it cover the rest. Every column of every row without rows.
struct Shown {
  const std::pair<int, int>* rows = nullptr;
  std::pair<int, int> row(int y, int w) const { return rows ? rows[y] : std::pair{0, w}; }
};

// ---------------------------------------------------------------------------------------------
// Quads

// The texels of a source rectangle. Outside it (and outside the pixmap) everything is
// transparent, so the rectangle's edges blend out over half a texel and never pick up the
// neighbours in an atlas.
class Source {
 public:
  Source(const Pixmap& p, int sx, int sy, int sw, int sh)
      : p_(p),
        sx_(sx),
        sy_(sy),
        x_lo_(std::max(0, -sx)),
        x_hi_(std::min(sw, p.w - sx)),
        y_lo_(std::max(0, -sy)),
        y_hi_(std::min(sh, p.h - sy)) {}

  const std::uint8_t* row(int y) const {
    if (y < y_lo_ || y >= y_hi_) return nullptr;
    return p_.px.data() + static_cast<size_t>(sy_ + y) * p_.w * p_.channels;
  }
  u32 texel(const std::uint8_t* row, int x) const {
    if (!row || x < x_lo_ || x >= x_hi_) return 0;
    if (coverage()) return row[sx_ + x] * 0x01010101u;
    return load(row + static_cast<size_t>(sx_ + x) * 4);
  }
  // One byte a texel (its alpha, white): only the alpha-sampling paths read it directly.
  bool coverage() const { return p_.channels == 1; }
  // Bilinear sample at (u, v), 16.16 fixed point in texels, texel centres at whole numbers.
  u32 sample(i64 u, i64 v) const {
    const int x = static_cast<int>(u >> 16), y = static_cast<int>(v >> 16);
    const u32 fx = (u >> 8) & 0xFF, fy = (v >> 8) & 0xFF;
    const std::uint8_t* r0 = row(y);
    const std::uint8_t* r1 = row(y + 1);
    return lerp(lerp(texel(r0, x), texel(r0, x + 1), fx), lerp(texel(r1, x), texel(r1, x + 1), fx),
                fy);
  }
  const Pixmap& pixmap() const { return p_; }
  int left() const { return sx_; }
  // Texel (x, y) with no checks, for a caller that keeps within the inner bounds below.
  const std::uint8_t* at(int x, int y) const { return p_.at(sx_ + x, sy_ + y); }
  std::ptrdiff_t row_bytes() const { return std::ptrdiff_t{p_.w} * p_.channels; }
  // The fixed-point u and v whose four texels are all inside: [lo, hi) in each.
  i64 inner_u_lo() const { return i64{x_lo_} << 16; }
  i64 inner_u_hi() const { return i64{x_hi_ - 1} << 16; }
  i64 inner_v_lo() const { return i64{y_lo_} << 16; }
  i64 inner_v_hi() const { return i64{y_hi_ - 1} << 16; }
  // The same, widened by a texel all round: samples that blend the rim's clear texels.
  i64 rim_u_lo() const { return i64{x_lo_ - 1} << 16; }
  i64 rim_u_hi() const { return i64{x_hi_} << 16; }
  i64 rim_v_lo() const { return i64{y_lo_ - 1} << 16; }
  i64 rim_v_hi() const { return i64{y_hi_} << 16; }

 private:
  const Pixmap& p_;
  int sx_, sy_, x_lo_, x_hi_, y_lo_, y_hi_;
};

// Tint, flat colour and alpha applied to a sampled texel.
class Shade {
 public:
  Shade(Color tint, float alpha, bool flat) {
    const u32 a = byte(alpha);
    if (flat) {
      mode_ = Mode::Flat;
      color_ = pack(tint.r, tint.g, tint.b, 255);
      f_[3] = a;
    } else if (tint == kWhite && a == 255) {
      mode_ = Mode::Copy;
    } else {
      mode_ = Mode::Tint;
      f_[0] = mul(tint.r, a);
      f_[1] = mul(tint.g, a);
      f_[2] = mul(tint.b, a);
      f_[3] = a;
    }
  }
  u16x8 operator()(u16x8 s) const {
    switch (mode_) {
      case Mode::Copy:
        return s;
      case Mode::Tint:
        return mul(s, u16x8{f_[0], f_[1], f_[2], f_[3], f_[0], f_[1], f_[2], f_[3]});
      case Mode::Flat:
        return mul(widen(color_, color_), mul(alphas(s), u16x8{} + f_[3]));
    }
    return s;
  }
  // A texel white at its alpha t shades to factors() * x / 255 on each channel (two pixels'
  // lanes), where x is t scaled by alpha() / 255 for a flat shade and t itself otherwise.
  u16x8 factors() const {
    if (mode_ == Mode::Flat) return widen(color_, color_);
    return u16x8{f_[0], f_[1], f_[2], f_[3], f_[0], f_[1], f_[2], f_[3]};
  }
  std::uint16_t alpha() const { return mode_ == Mode::Flat ? f_[3] : 255; }
  u32 operator()(u32 s) const {
    switch (mode_) {
      case Mode::Copy:
        return s;
      case Mode::Tint:
        return pack(mul(channel(s, 0), f_[0]), mul(channel(s, 1), f_[1]), mul(channel(s, 2), f_[2]),
                    mul(alpha_of(s), f_[3]));
      case Mode::Flat:
        return scale(color_, mul(alpha_of(s), f_[3]));
    }
    return s;
  }

 private:
  enum class Mode { Copy, Tint, Flat };
  Mode mode_ = Mode::Copy;
  u32 color_ = 0;
  std::uint16_t f_[4] = {255, 255, 255, 255};
};

// Shades and puts n pixels from p, taking each texel from next().
template <Blend B, class Next>
void quad_run(std::uint8_t* p, int n, const Shade& shade, Next next) {
  for (int i = 0; i < n; ++i, p += 4) put<B>(p, shade(next()));
}

// Puts n pixels from p, n even, sampled at (u, v) + i (du, dv), all of whose texels lie
// inside the source.
template <Blend B>
void quad_run_inner(std::uint8_t* p, int n, const Shade& shade, const Source& src, i64 u, i64 v,
                    i64 du, i64 dv) {
  // The weights are bits 8..15 of u and v: the low 16 bits step in the lanes themselves, where
  // wrapping around keeps them exact.
  auto pair = [](i64 a, i64 b) {
    const auto x = static_cast<std::uint16_t>(a), y = static_cast<std::uint16_t>(b);
    return u16x8{x, x, x, x, y, y, y, y};
  };
  u16x8 fu = pair(u, u + du), fv = pair(v, v + dv);
  const u16x8 step_u = pair(2 * du, 2 * du), step_v = pair(2 * dv, 2 * dv);
  const std::ptrdiff_t below = src.row_bytes();
  // Enlarged, a picture keeps to the same texel cells for several pixels: their texels are
  // loaded once.
  const std::uint8_t* cells[2] = {nullptr, nullptr};
  u16x8 tl{}, tr{}, bl{}, br{};
  bool clear = false;
  for (int i = 0; i < n; i += 2, p += 8, u += 2 * du, v += 2 * dv, fu += step_u, fv += step_v) {
    const i64 u1 = u + du, v1 = v + dv;
    const std::uint8_t* a = src.at(static_cast<int>(u >> 16), static_cast<int>(v >> 16));
    const std::uint8_t* b = src.at(static_cast<int>(u1 >> 16), static_cast<int>(v1 >> 16));
    if (a != cells[0] || b != cells[1]) {
      cells[0] = a;
      cells[1] = b;
      const u32 t[8] = {load(a),         load(b),         load(a + 4),         load(b + 4),
                        load(a + below), load(b + below), load(a + below + 4), load(b + below + 4)};
      tl = widen(t[0], t[1]);
      tr = widen(t[2], t[3]);
      bl = widen(t[4], t[5]);
      br = widen(t[6], t[7]);
      clear = (t[0] | t[1] | t[2] | t[3] | t[4] | t[5] | t[6] | t[7]) == 0;
    }
    // Clear texels leave the target as it is.
    if (B != Blend::Mask && clear) continue;
    const u16x8 fx = fu >> 8, fy = fv >> 8;
    const u16x8 s = shade(lerp(lerp(tl, tr, fx), lerp(bl, br, fx), fy));
    const u32x2 out = narrow(blend<B>(widen(load(p), load(p + 4)), s));
    store(p, out[0]);
    store(p + 4, out[1]);
  }
}

// --- eight pixels at a time: each one's four channels in 16-bit lanes, two pixels a vector ---

u16x8 low_half(u8x16 x) {
  return std::bit_cast<u16x8>(
      __builtin_shufflevector(x, u8x16{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
}
u16x8 high_half(u8x16 x) {
  return std::bit_cast<u16x8>(__builtin_shufflevector(x, u8x16{}, 8, 24, 9, 25, 10, 26, 11, 27, 12,
                                                      28, 13, 29, 14, 30, 15, 31));
}
u8x16 pack(u16x8 a, u16x8 b) {
  return __builtin_shufflevector(std::bit_cast<u8x16>(a), std::bit_cast<u8x16>(b), 0, 2, 4, 6, 8,
                                 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
}
// Lane k of a spread over the four channels of pixel k: pixels 0-1, 2-3, 4-5 and 6-7.
void spread(u16x8 a, u16x8 out[4]) {
  const u32x4 lo = std::bit_cast<u32x4>(__builtin_shufflevector(a, a, 0, 8, 1, 9, 2, 10, 3, 11));
  const u32x4 hi = std::bit_cast<u32x4>(__builtin_shufflevector(a, a, 4, 12, 5, 13, 6, 14, 7, 15));
  out[0] = std::bit_cast<u16x8>(__builtin_shufflevector(lo, lo, 0, 4, 1, 5));
  out[1] = std::bit_cast<u16x8>(__builtin_shufflevector(lo, lo, 2, 6, 3, 7));
  out[2] = std::bit_cast<u16x8>(__builtin_shufflevector(hi, hi, 0, 4, 1, 5));
  out[3] = std::bit_cast<u16x8>(__builtin_shufflevector(hi, hi, 2, 6, 3, 7));
}
bool all_zero(u16x8 a) { return std::bit_cast<unsigned __int128>(a) == 0; }

// Puts eight pixels at p (32 bytes): pixel k is the factors (two pixels' lanes) times x[k].
template <Blend B>
[[gnu::always_inline]] inline void put8(std::uint8_t* p, u16x8 factors, u16x8 x) {
  u8x16 d[2];
  std::memcpy(d, p, 32);
  u16x8 a[4];
  spread(x, a);
  const u16x8 lo0 = blend<B>(low_half(d[0]), mul(factors, a[0]));
  const u16x8 hi0 = blend<B>(high_half(d[0]), mul(factors, a[1]));
  const u16x8 lo1 = blend<B>(low_half(d[1]), mul(factors, a[2]));
  const u16x8 hi1 = blend<B>(high_half(d[1]), mul(factors, a[3]));
  d[0] = pack(lo0, hi0);
  d[1] = pack(lo1, hi1);
  std::memcpy(p, d, 32);
}

// The same for the first m (up to eight) pixels at p: a run's last few go through a copy.
template <Blend B>
[[gnu::always_inline]] inline void put_upto8(std::uint8_t* p, int m, u16x8 factors, u16x8 x) {
  if (m == 8) {
    put8<B>(p, factors, x);
    return;
  }
  std::uint8_t rest[32] = {};
  std::memcpy(rest, p, static_cast<size_t>(m) * 4);
  put8<B>(rest, factors, x);
  std::memcpy(p, rest, static_cast<size_t>(m) * 4);
}

// Puts the source pixel s on n target pixels from p, eight at a time.
template <Blend B>
void fill(std::uint8_t* p, int n, u32 s) {
  int i = 0;
  if (B == Blend::Normal && alpha_of(s) == 255) {
    const u32x4 four = u32x4{} + s;
    for (; i + 4 <= n; i += 4) std::memcpy(p + 4 * i, &four, 16);
    for (; i < n; ++i) store(p + 4 * i, s);
    return;
  }
  if ((B != Blend::Mask && s == 0) || (B == Blend::Mask && alpha_of(s) == 255)) return;
  const u16x8 two = widen(s, s);
  for (; i + 8 <= n; i += 8) {
    u8x16 d[2];
    std::memcpy(d, p + 4 * i, 32);
    d[0] = pack(blend<B>(low_half(d[0]), two), blend<B>(high_half(d[0]), two));
    d[1] = pack(blend<B>(low_half(d[1]), two), blend<B>(high_half(d[1]), two));
    std::memcpy(p + 4 * i, d, 32);
  }
  for (; i < n; ++i) store(p + 4 * i, blend<B>(load(p + 4 * i), s));
}

// The alphas of the four texels a sample at texel (x, y) blends, in one word: top left, top
// right, bottom left, bottom right from the low byte; `at` takes the sample's fixed-point u
// and v. Read from the source, for samples whose texels are all inside it...
// (`Bytes` a texel: 4, or 1 for a coverage map.)
template <int Bytes>
class SourceCorners {
 public:
  explicit SourceCorners(const Source& src)
      : base_(src.at(0, 0) + (Bytes - 1)), below_(src.row_bytes()) {}
  u32 at(i64 u, i64 v) const {
    const std::uint8_t* t = base_ + (v >> 16) * below_ + (u >> 16) * Bytes;
    return t[0] | u32{t[Bytes]} << 8 | u32{t[below_]} << 16 | u32{t[below_ + Bytes]} << 24;
  }

 private:
  const std::uint8_t* base_;
  std::ptrdiff_t below_;
};

// The alphas of texels x0 to x1 of texel row y, those outside the source clear, into
// line[0] to line[x1 - x0], eight at a time.
void alpha_line(const Source& src, int y, int x0, int x1, std::uint16_t* line) {
  std::fill(line, line + (x1 - x0 + 1), std::uint16_t{0});
  const std::uint8_t* r = src.row(y);
  if (!r) return;
  const int lo = std::max(x0, static_cast<int>(src.rim_u_lo() >> 16) + 1);
  const int hi = std::min(x1, static_cast<int>(src.rim_u_hi() >> 16) - 1);
  if (src.coverage()) {
    const std::uint8_t* t = r + src.left();
    for (int x = lo; x <= hi; ++x) line[x - x0] = t[x];
    return;
  }
  const std::uint8_t* t = r + static_cast<std::ptrdiff_t>(src.left() + lo) * 4;
  int x = lo;
  for (; x + 8 <= hi + 1; x += 8, t += 32) {
    u32x4 a, b;
    std::memcpy(&a, t, 16);
    std::memcpy(&b, t + 16, 16);
    const u16x8 alphas = __builtin_shufflevector(std::bit_cast<u16x8>(a >> 24),
                                                 std::bit_cast<u16x8>(b >> 24), 0, 2, 4, 6, 8, 10,
                                                 12, 14);
    std::memcpy(line + (x - x0), &alphas, 16);
  }
  for (; x <= hi; ++x, t += 4) line[x - x0] = t[3];
}

// Corner words (see SourceCorners) from the alpha lines of two texel rows: word k from
// top[k], top[k + 1], bottom[k], bottom[k + 1], for k below n. The lines hold n + 8 alphas,
// and out has room for n rounded up to eight.
void corner_words(const std::uint16_t* top, const std::uint16_t* bottom, int n, u32* out) {
  for (int k = 0; k < n; k += 8) {
    u16x8 t, t1, b, b1;
    std::memcpy(&t, top + k, 16);
    std::memcpy(&t1, top + k + 1, 16);
    std::memcpy(&b, bottom + k, 16);
    std::memcpy(&b1, bottom + k + 1, 16);
    const u16x8 up = t | t1 << 8, down = b | b1 << 8;
    const u16x8 lo = __builtin_shufflevector(up, down, 0, 8, 1, 9, 2, 10, 3, 11);
    const u16x8 hi = __builtin_shufflevector(up, down, 4, 12, 5, 13, 6, 14, 7, 15);
    std::memcpy(out + k, &lo, 16);
    std::memcpy(out + k + 4, &hi, 16);
  }
}

// Room for a line of n texels and the eight read past its end.
size_t line_room(int n) { return static_cast<size_t>(n + 16) / 8 * 8; }

// ... or gathered once into a table, for a turned picture drawn at its size or larger,
// rim included...
class CornerTable {
 public:
  explicit CornerTable(const Source& src)
      : x0_(static_cast<int>(src.rim_u_lo() >> 16)), y0_(static_cast<int>(src.rim_v_lo() >> 16)) {
    const int x1 = static_cast<int>(src.rim_u_hi() >> 16), y1 = static_cast<int>(src.rim_v_hi() >> 16);
    w_ = x1 - x0_;
    thread_local std::vector<u32> table;
    thread_local std::vector<std::uint16_t> lines;
    table.resize(static_cast<size_t>(w_) * (y1 - y0_) + 8);
    const size_t room = line_room(static_cast<int>(w_));
    lines.assign(2 * room, 0);
    std::uint16_t* top = lines.data();
    std::uint16_t* bottom = top + room;
    alpha_line(src, y0_, x0_, x1, top);
    for (int y = y0_; y < y1; ++y) {
      alpha_line(src, y + 1, x0_, x1, bottom);
      corner_words(top, bottom, static_cast<int>(w_), table.data() + (y - y0_) * w_);
      std::swap(top, bottom);
    }
    table_ = table.data() - y0_ * w_ - x0_;
  }
  u32 at(i64 u, i64 v) const { return table_[(v >> 16) * w_ + (u >> 16)]; }

 private:
  int x0_, y0_;
  std::ptrdiff_t w_ = 0;
  const u32* table_;
};

// The alphas of two texel rows, y and y + 1, over texels x0 to x1 (see alpha_line). Row after
// row of pixels over an unturned picture, what the last row read is kept: all of it on the same
// texel row, the row below on the next.
class AlphaRows {
 public:
  // Whether it changed.
  bool load(const Source& src, int y, int x0, int x1) {
    const bool same_texels = x0 == x0_ && x1 == x1_ && top_;
    if (same_texels && y == y_) return false;
    if (same_texels && y == y_ + 1) {
      std::swap(top_, bottom_);
    } else {
      const size_t room = line_room(x1 - x0 + 1);
      lines_.assign(2 * room, 0);
      top_ = lines_.data();
      bottom_ = top_ + room;
      alpha_line(src, y, x0, x1, top_);
    }
    alpha_line(src, y + 1, x0, x1, bottom_);
    y_ = y;
    x0_ = x0;
    x1_ = x1;
    return true;
  }
  // Texel x0's alpha on each row, and eight read past x1 (clear).
  const std::uint16_t* top() const { return top_; }
  const std::uint16_t* bottom() const { return bottom_; }
  // For another picture.
  void forget() { top_ = nullptr; }

 private:
  std::vector<std::uint16_t> lines_;
  std::uint16_t* top_ = nullptr;
  std::uint16_t* bottom_ = nullptr;
  int y_ = 0, x0_ = 0, x1_ = 0;
};

// ... or along one texel row, for a row of pixels over it (an unturned picture not drawn
// smaller), rim included.
class RowCorners {
 public:
  // Texel row y and the one below, texels x0 to x1, kept as AlphaRows keeps them.
  void load(const Source& src, int y, int x0, int x1) {
    if (!rows_.load(src, y, x0, x1 + 1)) return;
    const int n = x1 - x0 + 1;
    words_.resize(static_cast<size_t>(n) + 8);
    corner_words(rows_.top(), rows_.bottom(), n, words_.data());
    line_ = words_.data() - x0;
  }
  u32 at(i64 u, i64) const { return line_[u >> 16]; }
  void forget() { rows_.forget(); }

 private:
  AlphaRows rows_;
  std::vector<u32> words_;
  const u32* line_ = nullptr;
};

// Puts n pixels from p as quad_run_inner does, for a flat shade or a white source: only the
// texels' alphas are sampled, eight pixels at a time, and the shade is put on after.
template <Blend B, class Corners>
void alpha_run_inner(std::uint8_t* p, int n, const Shade& shade, const Corners& corners, i64 u,
                     i64 v, i64 du, i64 dv) {
  // The weights are bits 8..15 of u and v, stepped in the lanes as in quad_run_inner.
  u16x8 fu, fv;
  for (int k = 0; k < 8; ++k) {
    fu[k] = static_cast<std::uint16_t>(u + k * du);
    fv[k] = static_cast<std::uint16_t>(v + k * dv);
  }
  const u16x8 step_u = u16x8{} + static_cast<std::uint16_t>(8 * du),
              step_v = u16x8{} + static_cast<std::uint16_t>(8 * dv);
  const u16x8 factors = shade.factors(), fade = u16x8{} + shade.alpha();
  // The corner words of the next m samples (up to eight), the rest clear. Eight are built in
  // the vector registers: word stores read back as a vector would wait on memory.
  auto corners_of = [&](int m, u32x4& first, u32x4& second) {
    if (m == 8) {
      first = u32x4{corners.at(u, v), corners.at(u + du, v + dv),
                    corners.at(u + 2 * du, v + 2 * dv), corners.at(u + 3 * du, v + 3 * dv)};
      second = u32x4{corners.at(u + 4 * du, v + 4 * dv), corners.at(u + 5 * du, v + 5 * dv),
                     corners.at(u + 6 * du, v + 6 * dv), corners.at(u + 7 * du, v + 7 * dv)};
      u += 8 * du;
      v += 8 * dv;
      return;
    }
    u32 q[8] = {};
    for (int k = 0; k < m; ++k, u += du, v += dv) q[k] = corners.at(u, v);
    std::memcpy(&first, q, 16);
    std::memcpy(&second, q + 4, 16);
  };
  // The next eight samples' alphas from their corner words; false where they leave the
  // target as it is (clear).
  auto alphas_of = [&](u32x4 first, u32x4 second, u16x8& a) {
    const u16x8 fx = fu >> 8, fy = fv >> 8;
    fu += step_u;
    fv += step_v;
    if (B != Blend::Mask && all_zero(std::bit_cast<u16x8>(first | second))) return false;
    // The low and the high half of each word: (top left, top right), (bottom left, bottom
    // right).
    const u16x8 top = __builtin_shufflevector(std::bit_cast<u16x8>(first),
                                              std::bit_cast<u16x8>(second), 0, 2, 4, 6, 8, 10, 12,
                                              14);
    const u16x8 bottom = __builtin_shufflevector(std::bit_cast<u16x8>(first),
                                                 std::bit_cast<u16x8>(second), 1, 3, 5, 7, 9, 11,
                                                 13, 15);
    a = mul(lerp(lerp(top & 0xFF, top >> 8, fx), lerp(bottom & 0xFF, bottom >> 8, fx), fy), fade);
    return B == Blend::Mask || !all_zero(a);
  };
  // Eights in three steps, each on another eight: the corners read two ahead, the alphas
  // worked out one ahead, the pixels put; so that each eight's long chain from its corners
  // to its pixels overlaps the others'.
  const int eights = n / 8;
  u32x4 first{}, second{};
  u16x8 a{};
  bool shown = false;
  if (eights > 0) {
    corners_of(8, first, second);
    shown = alphas_of(first, second, a);
    if (eights > 1) corners_of(8, first, second);
  }
  for (int g = 0; g < eights; ++g) {
    const u16x8 put = a;
    const bool put_shown = shown;
    if (g + 1 < eights) {
      shown = alphas_of(first, second, a);
      if (g + 2 < eights) corners_of(8, first, second);
    }
    if (put_shown) put8<B>(p + 32 * g, factors, put);
  }
  if (const int m = n - 8 * eights; m > 0) {
    corners_of(m, first, second);
    if (alphas_of(first, second, a)) put_upto8<B>(p + 32 * eights, m, factors, a);
  }
}

// Puts n pixels from p as alpha_run_inner does, for an unturned picture at one texel a pixel:
// the weights are the same for every pixel, and the two texel rows' alphas (rim included,
// from texel u) are read from lines eight at a time. Across whole texels (no weight across)
// a sample is its two texels down; where the shade is opaque, eight opaque samples are its
// colour.
template <Blend B>
void alpha_run_unit(std::uint8_t* p, int n, const Shade& shade, const AlphaRows& rows, i64 u,
                    i64 v) {
  const std::uint16_t* const top = rows.top();
  const std::uint16_t* const bottom = rows.bottom();
  const auto wx = static_cast<std::uint16_t>((u >> 8) & 0xFF);
  const u16x8 fx = u16x8{} + wx;
  const u16x8 fy = u16x8{} + static_cast<std::uint16_t>((v >> 8) & 0xFF);
  const u16x8 factors = shade.factors(), fade = u16x8{} + shade.alpha();
  const bool opaque = B == Blend::Normal && factors[3] == 255;
  const u32 solid = narrow(factors)[0];
  for (int i = 0; i < n; i += 8) {
    u16x8 tl, bl;
    std::memcpy(&tl, top + i, 16);
    std::memcpy(&bl, bottom + i, 16);
    if (wx != 0) {
      u16x8 tr, br;
      std::memcpy(&tr, top + i + 1, 16);
      std::memcpy(&br, bottom + i + 1, 16);
      tl = lerp(tl, tr, fx);
      bl = lerp(bl, br, fx);
    }
    const u16x8 a = mul(lerp(tl, bl, fy), fade);
    if (B != Blend::Mask && all_zero(a)) continue;
    const int m = std::min(8, n - i);
    if (opaque && m == 8 && all_zero(a ^ 255)) {
      const u32x4 four = u32x4{} + solid;
      std::memcpy(p + 4 * i, &four, 16);
      std::memcpy(p + 4 * i + 16, &four, 16);
      continue;
    }
    put_upto8<B>(p + 4 * i, m, factors, a);
  }
}

// The texels x0 to x1 of texel row y, those outside the source clear, into line[0] to
// line[x1 - x0].
void texel_line(const Source& src, int y, int x0, int x1, u32* line) {
  std::fill(line, line + (x1 - x0 + 1), u32{0});
  const std::uint8_t* r = src.row(y);
  if (!r) return;
  const int lo = std::max(x0, static_cast<int>(src.rim_u_lo() >> 16) + 1);
  const int hi = std::min(x1, static_cast<int>(src.rim_u_hi() >> 16) - 1);
  if (hi >= lo)
    std::memcpy(line + (lo - x0), r + static_cast<std::ptrdiff_t>(src.left() + lo) * 4,
                static_cast<size_t>(hi - lo + 1) * 4);
}

// Puts n pixels from p as quad_run_inner does, for an unturned picture at one texel a pixel:
// the weights are the same for every pixel, and the two texel rows (rim included) are copied
// into lines read four texels at a time.
template <Blend B>
void colour_run_unit(std::uint8_t* p, int n, const Shade& shade, const Source& src, i64 u, i64 v) {
  const int x0 = static_cast<int>(u >> 16), y = static_cast<int>(v >> 16);
  const size_t room = line_room(n + 1);
  thread_local std::vector<u32> lines;
  lines.assign(2 * room, 0);
  u32* const top = lines.data();
  u32* const bottom = top + room;
  texel_line(src, y, x0, x0 + n, top);
  texel_line(src, y + 1, x0, x0 + n, bottom);
  const u16x8 fx = u16x8{} + static_cast<std::uint16_t>((u >> 8) & 0xFF);
  const u16x8 fy = u16x8{} + static_cast<std::uint16_t>((v >> 8) & 0xFF);
  for (int i = 0; i < n; i += 4) {
    u8x16 tl, tr, bl, br, d;
    std::memcpy(&tl, top + i, 16);
    std::memcpy(&tr, top + i + 1, 16);
    std::memcpy(&bl, bottom + i, 16);
    std::memcpy(&br, bottom + i + 1, 16);
    if (B != Blend::Mask && all_zero(std::bit_cast<u16x8>(tl | tr | bl | br))) continue;
    const u16x8 lo = shade(lerp(lerp(low_half(tl), low_half(tr), fx),
                                lerp(low_half(bl), low_half(br), fx), fy));
    const u16x8 hi = shade(lerp(lerp(high_half(tl), high_half(tr), fx),
                                lerp(high_half(bl), high_half(br), fx), fy));
    if (n - i >= 4) {
      std::memcpy(&d, p + 4 * i, 16);
      d = pack(blend<B>(low_half(d), lo), blend<B>(high_half(d), hi));
      std::memcpy(p + 4 * i, &d, 16);
    } else {
      const size_t bytes = static_cast<size_t>(n - i) * 4;
      u32 rest[4] = {};
      std::memcpy(rest, p + 4 * i, bytes);
      std::memcpy(&d, rest, 16);
      d = pack(blend<B>(low_half(d), lo), blend<B>(high_half(d), hi));
      std::memcpy(rest, &d, 16);
      std::memcpy(p + 4 * i, rest, bytes);
    }
  }
}

// 16.16 fixed point, rounded half away from zero (without a call into the maths library).
i64 fixed(double v) {
  const double s = v * 65536;
  return static_cast<i64>(s < 0 ? s - 0.5 : s + 0.5);
}

i64 floor_div(i64 a, i64 b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Narrows [i0, i1) to the whole i for which lo <= f + k i < hi.
void keep_inside(i64 f, i64 k, i64 lo, i64 hi, i64& i0, i64& i1) {
  if (k < 0) return keep_inside(-f, -k, 1 - hi, 1 - lo, i0, i1);
  if (k == 0) {
    if (f < lo || f >= hi) i1 = i0;
    return;
  }
  i0 = std::max(i0, floor_div(lo - f + k - 1, k));
  i1 = std::min(i1, floor_div(hi - f - 1, k) + 1);
}

// Narrows [lo, hi] to the x for which f0 + k x lies in [a, b].
void keep_within(double f0, double k, double a, double b, double& lo, double& hi) {
  if (k == 0) {
    if (f0 < a || f0 > b) hi = lo - 1;
    return;
  }
  double t0 = (a - f0) / k, t1 = (b - f0) / k;
  if (k < 0) std::swap(t0, t1);
  lo = std::max(lo, t0);
  hi = std::min(hi, t1);
}

template <Blend B>
void draw_quad(const QuadCmd& q, const Affine& inv, const Source& src, Pixmap& dst,
               MaskOutside& mask, Shown shown) {
  const Affine& m = q.m;
  const Shade shade(q.tint, unit(q.alpha), q.flat);
  // Drawn flat, or a white picture: only its alphas need sampling.
  const bool alpha_only = q.flat || src.pixmap().white();

  // Texels reach half a texel beyond the rectangle.
  double x_min = INFINITY, x_max = -INFINITY, y_min = INFINITY, y_max = -INFINITY;
  for (Vec2 t : {Vec2{-0.5, -0.5}, Vec2{q.sw + 0.5, -0.5}, Vec2{-0.5, q.sh + 0.5},
                 Vec2{q.sw + 0.5, q.sh + 0.5}}) {
    const Vec2 p = m.apply(t);
    x_min = std::min(x_min, p.x);
    x_max = std::max(x_max, p.x);
    y_min = std::min(y_min, p.y);
    y_max = std::max(y_max, p.y);
  }
  const int bx0 = clamp_to(std::floor(x_min), 0, dst.w), bx1 = clamp_to(std::ceil(x_max), 0, dst.w);
  const int by0 = clamp_to(std::floor(y_min), 0, dst.h), by1 = clamp_to(std::ceil(y_max), 0, dst.h);
  const bool axis_aligned = inv.b == 0 && inv.c == 0;
  // Turned at its size or larger, the picture's corners are gathered once.
  std::optional<CornerTable> corners;
  if (alpha_only && !axis_aligned && std::abs(m.a * m.d - m.b * m.c) >= 1) corners.emplace(src);
  // Unturned, its rows' corners along each texel row, kept from one row to the next.
  thread_local RowCorners row;
  row.forget();
  thread_local AlphaRows unit_rows;
  unit_rows.forget();

  for (int y = by0; y < by1; ++y) {
    const auto [show_from, show_to] = shown.row(y, dst.w);
    if (show_to <= show_from) continue;
    // Texel coordinates of the centre of pixel x of this row: (u0 + inv.a x, v0 + inv.b x).
    const double cy = y + 0.5;
    const double u0 = inv.a * 0.5 + inv.c * cy + inv.tx, v0 = inv.b * 0.5 + inv.d * cy + inv.ty;
    double lo = bx0, hi = bx1 - 1;
    keep_within(u0, inv.a, -0.5, q.sw + 0.5, lo, hi);
    keep_within(v0, inv.b, -0.5, q.sh + 0.5, lo, hi);
    // One pixel to spare on each side: the sampler fades to nothing there anyway.
    const int x0 = lo <= hi ? clamp_to(std::ceil(lo) - 1, bx0, bx1) : 0;
    const int x1 = lo <= hi ? clamp_to(std::floor(hi) + 2, bx0, bx1) : 0;
    if (x1 <= x0) {
      mask.row(y, 0, 0);
      continue;
    }
    std::uint8_t* out = dst.at(x0, y);
    const int n = x1 - x0;
    i64 u = fixed(u0 + inv.a * x0 - 0.5), v = fixed(v0 + inv.b * x0 - 0.5);
    const i64 du = fixed(inv.a), dv = fixed(inv.b);
    // Pixel i of the run samples at (u, v) + i (du, dv) wherever the run starts being put, so
    // the pixels it cannot show are simply left out: [show0, show1).
    const i64 show0 = std::max(0, show_from - x0), show1 = std::min(n, show_to - x0);
    if (axis_aligned && du == 65536 && ((u >> 8) & 0xFF) == 0 && ((v >> 8) & 0xFF) == 0) {
      // At one texel a pixel, on the texel grid: a straight copy.
      const std::uint8_t* r0 = src.row(static_cast<int>(v >> 16));
      int tx = static_cast<int>((u >> 16) + show0);
      quad_run<B>(out + 4 * show0, static_cast<int>(show1 - show0), shade,
                  [&] { return src.texel(r0, tx++); });
    } else {
      // Pixels [i0, i1) go the fast way: those whose texels are all inside the source, or
      // with a table of corners, those that blend the rim's clear texels too. The rest, and
      // an odd pixel left over, are checked texel by texel.
      const bool row_table = alpha_only && axis_aligned && std::abs(du) <= 65536;
      const bool unit_colour = !alpha_only && axis_aligned && du == 65536;
      const bool rim = row_table || corners || unit_colour;
      i64 i0 = 0, i1 = n;
      keep_inside(u, du, rim ? src.rim_u_lo() : src.inner_u_lo(),
                  rim ? src.rim_u_hi() : src.inner_u_hi(), i0, i1);
      keep_inside(v, dv, rim ? src.rim_v_lo() : src.inner_v_lo(),
                  rim ? src.rim_v_hi() : src.inner_v_hi(), i0, i1);
      if (i1 <= i0) i0 = i1 = 0;
      if (!alpha_only && !unit_colour) i1 = i0 + (i1 - i0) / 2 * 2;
      auto checked = [&](i64 from, i64 to) {
        from = std::max(from, show0);
        to = std::min(to, show1);
        i64 su = u + from * du, sv = v + from * dv;
        quad_run<B>(out + 4 * from, static_cast<int>(to - from), shade, [&] {
          const u32 s = src.sample(su, sv);
          su += du;
          sv += dv;
          return s;
        });
      };
      checked(0, i0);
      // What of [i0, i1) shows; two pixels at a time by the way that needs it, the odd one
      // checked.
      const i64 s0 = std::clamp(i0, show0, show1), s1 = std::clamp(i1, show0, show1);
      const i64 pairs_end = !alpha_only && !unit_colour ? s0 + (s1 - s0) / 2 * 2 : s1;
      checked(pairs_end, s1);
      const int inner = static_cast<int>(pairs_end - s0);
      const i64 ui = u + s0 * du, vi = v + s0 * dv;
      std::uint8_t* at = out + 4 * s0;
      if (inner > 0 && row_table && du == 65536) {
        const int tx = static_cast<int>(ui >> 16);
        unit_rows.load(src, static_cast<int>(vi >> 16), tx, tx + inner);
        alpha_run_unit<B>(at, inner, shade, unit_rows, ui, vi);
      } else if (inner > 0 && unit_colour) {
        colour_run_unit<B>(at, inner, shade, src, ui, vi);
      } else if (inner > 0 && row_table) {
        const int from = static_cast<int>(ui >> 16);
        const int to = static_cast<int>((ui + (inner - 1) * du) >> 16);
        row.load(src, static_cast<int>(vi >> 16), std::min(from, to), std::max(from, to));
        alpha_run_inner<B>(at, inner, shade, row, ui, vi, du, dv);
      } else if (corners) {
        alpha_run_inner<B>(at, inner, shade, *corners, ui, vi, du, dv);
      } else if (alpha_only && src.coverage()) {
        alpha_run_inner<B>(at, inner, shade, SourceCorners<1>(src), ui, vi, du, dv);
      } else if (alpha_only) {
        alpha_run_inner<B>(at, inner, shade, SourceCorners<4>(src), ui, vi, du, dv);
      } else {
        quad_run_inner<B>(at, inner, shade, src, ui, vi, du, dv);
      }
      checked(i1, n);
    }
    mask.row(y, x0, x1);
  }
}

// Drawn at its size or larger, a picture is cut down to its texels that are not clear:
// those change nothing, in any blend (the mask clears where the picture does not reach).
QuadCmd trimmed(const QuadCmd& q) {
  if (std::abs(q.m.a * q.m.d - q.m.b * q.m.c) < 1) return q;
  const Pixmap::Rect c = q.src->content();
  const int x0 = std::max(q.sx, c.x), x1 = std::min(q.sx + q.sw, c.x + c.w);
  const int y0 = std::max(q.sy, c.y), y1 = std::min(q.sy + q.sh, c.y + c.h);
  QuadCmd t = q;
  t.sx = x0;
  t.sy = y0;
  t.sw = std::max(0, x1 - x0);
  t.sh = std::max(0, y1 - y0);
  t.m = Affine{1, 0, 0, 1, double(x0 - q.sx), double(y0 - q.sy)}.then(q.m);
  return t;
}

void rasterize_quad(const QuadCmd& whole, Pixmap& dst, Shown shown) {
  MaskOutside mask(dst, whole.blend);
  const bool usable = whole.src && whole.src->well_formed() && whole.sw > 0 && whole.sh > 0 &&
                      std::isfinite(whole.m.a + whole.m.b + whole.m.c + whole.m.d + whole.m.tx + whole.m.ty);
  const QuadCmd q = usable ? trimmed(whole) : whole;
  const Affine& m = q.m;
  const Affine inv = m.inverse();
  // A picture so thin that one pixel crosses a billion texels cannot be seen (and would
  // overflow the fixed-point steps).
  const bool drawable =
      usable && q.sw > 0 && q.sh > 0 && m.a * m.d - m.b * m.c != 0 &&
      std::max({std::abs(inv.a), std::abs(inv.b), std::abs(inv.c), std::abs(inv.d)}) < 1e9 &&
      (unit(q.alpha) > 0 || q.blend == Blend::Mask);
  if (drawable) {
    // Drawing a pixmap onto itself reads a copy.
    Pixmap copy;
    const Pixmap* from = q.src.get();
    if (from == &dst) from = &(copy = dst);
    const Source src(*from, q.sx, q.sy, q.sw, q.sh);
    switch (q.blend) {
      case Blend::Normal:
        draw_quad<Blend::Normal>(q, inv, src, dst, mask, shown);
        break;
      case Blend::Add:
        draw_quad<Blend::Add>(q, inv, src, dst, mask, shown);
        break;
      case Blend::Mask:
        // The mask clears whatever it does not reach: it is drawn whole.
        draw_quad<Blend::Mask>(q, inv, src, dst, mask, Shown{});
        break;
      case Blend::Erase:
        draw_quad<Blend::Erase>(q, inv, src, dst, mask, shown);
        break;
    }
  }
  mask.finish();
}

// ---------------------------------------------------------------------------------------------
// Shapes

constexpr int kBands = 8;  // coverage samples down a pixel row

// One pixel row of a shape: in each of kBands horizontal bands, up to two x intervals (a ring
// cuts its hole out of the middle), each counted with the share of the band that lies within
// the shape's height.
struct RowCover {
  struct Span {
    double l, r;
  };
  Span spans[kBands][2];
  int count[kBands] = {};
  double weight[kBands] = {};

  void add(int band, double l, double r) {
    if (r > l) spans[band][count[band]++] = {l, r};
  }
  // Share of pixel column x that the shape covers, 0..1.
  double at(int x) const {
    double sum = 0;
    for (int b = 0; b < kBands; ++b)
      for (int i = 0; i < count[b]; ++i)
        sum += weight[b] *
               std::clamp(std::min(spans[b][i].r, x + 1.0) - std::max(spans[b][i].l, double(x)),
                          0.0, 1.0);
    return sum / kBands;
  }
};

// The bands of pixel row y within the shape's vertical extent [top, bottom]; calls
// span(band, mid) with each band's middle, where the shape adds its intervals.
template <class Spans>
void cut_row(RowCover& rc, int y, double top, double bottom, Spans spans) {
  for (int b = 0; b < kBands; ++b) {
    const double lo = std::max(y + double(b) / kBands, top);
    const double hi = std::min(y + double(b + 1) / kBands, bottom);
    rc.count[b] = 0;
    rc.weight[b] = hi > lo ? (hi - lo) * kBands : 0;
    if (hi > lo) spans(b, (lo + hi) / 2);
  }
}

// Puts a row of coverage: every column holding an interval's end gets its own coverage, and
// the runs between such columns are uniform, so each is worked out once.
template <Blend B>
void cover_row(RowCover& rc, u32 full, Pixmap& dst, int y, MaskOutside& mask,
               std::pair<int, int> shown) {
  int cols[kBands * 4];
  int ncols = 0;
  double lo = dst.w, hi = 0;
  // Whether every band holds the same one interval, as the rows of a rectangle do.
  bool same = true;
  for (int b = 0; b < kBands; ++b) {
    int kept = 0;
    for (int i = 0; i < rc.count[b]; ++i) {
      const double l = std::max(rc.spans[b][i].l, 0.0),
                   r = std::min(rc.spans[b][i].r, double(dst.w));
      if (r <= l) continue;
      rc.spans[b][kept++] = {l, r};
      lo = std::min(lo, l);
      hi = std::max(hi, r);
      cols[ncols++] = static_cast<int>(l);
      cols[ncols++] = static_cast<int>(r);
    }
    rc.count[b] = kept;
    same = same && kept == 1 && rc.spans[b][0].l == rc.spans[0][0].l &&
           rc.spans[b][0].r == rc.spans[0][0].r;
  }
  if (hi <= lo) {
    mask.row(y, 0, 0);
    return;
  }
  const int x_begin = static_cast<int>(lo),
            x_end = std::min(dst.w, static_cast<int>(std::ceil(hi)));
  if (same) ncols = 2;
  std::sort(cols, cols + ncols);
  std::uint8_t* row = dst.at(0, y);
  // Columns [from, to) covered as column from is, but only those that show.
  auto run = [&](int from, int to) {
    const int a = std::max(from, shown.first), b = std::min(to, shown.second);
    if (b > a) fill<B>(row + a * 4, b - a, scale(full, byte(rc.at(from))));
  };
  int x = x_begin;
  for (int i = 0; i < ncols; ++i) {
    const int c = cols[i];
    if (c < x || c >= x_end) continue;
    if (c > x) run(x, c);
    run(c, c + 1);
    x = c + 1;
  }
  if (x < x_end) run(x, x_end);
  mask.row(y, x_begin, x_end);
}

template <Blend B, class Spans>
void draw_shape(double top, double bottom, u32 full, Pixmap& dst, MaskOutside& mask, Shown shown,
                Spans spans) {
  const int y0 = clamp_to(std::floor(top), 0, dst.h), y1 = clamp_to(std::ceil(bottom), 0, dst.h);
  RowCover rc;
  for (int y = y0; y < y1; ++y) {
    const std::pair<int, int> row = shown.row(y, dst.w);
    if (row.second <= row.first) continue;
    cut_row(rc, y, top, bottom, [&](int b, double mid) { spans(rc, b, mid); });
    cover_row<B>(rc, full, dst, y, mask, row);
  }
}

template <class Spans>
void rasterize_shape(Blend blend, double top, double bottom, u32 full, Pixmap& dst, Shown shown,
                     Spans spans) {
  MaskOutside mask(dst, blend);
  if (std::isfinite(top) && std::isfinite(bottom) && (full != 0 || blend == Blend::Mask)) {
    switch (blend) {
      case Blend::Normal:
        draw_shape<Blend::Normal>(top, bottom, full, dst, mask, shown, spans);
        break;
      case Blend::Add:
        draw_shape<Blend::Add>(top, bottom, full, dst, mask, shown, spans);
        break;
      case Blend::Mask:
        // The mask clears whatever it does not reach: it is drawn whole.
        draw_shape<Blend::Mask>(top, bottom, full, dst, mask, Shown{}, spans);
        break;
      case Blend::Erase:
        draw_shape<Blend::Erase>(top, bottom, full, dst, mask, shown, spans);
        break;
    }
  }
  mask.finish();
}

// A polygon's outline: a horizontal line through it crosses it at least twice, and between
// the leftmost and the rightmost crossing is inside (all of it, for a convex polygon).
class Outline {
 public:
  explicit Outline(const PolyCmd& c)
      : p_(c.p), n_(std::clamp(c.n, 0, static_cast<int>(c.p.size()))) {
    double check = 0;
    for (int i = 0; i < n_; ++i) {
      top_ = std::min(top_, p_[i].y);
      bottom_ = std::max(bottom_, p_[i].y);
      check += p_[i].x + p_[i].y;
    }
    if (n_ < 3 || !std::isfinite(check)) top_ = bottom_ = NAN;
    // An unturned rectangle crosses every line within its height at its two sides.
    rect_ = n_ == 4;
    for (int i = 0; i < n_ && rect_; ++i) {
      const Vec2 p = p_[i], q = p_[(i + 1) % n_];
      rect_ = p.x == q.x || p.y == q.y;
      left_ = std::min(left_, p.x);
      right_ = std::max(right_, p.x);
    }
  }
  double top() const { return top_; }
  double bottom() const { return bottom_; }
  // The inside along the line at height y: [l, r], empty when l > r.
  void span(double y, double& l, double& r) const {
    if (rect_) {
      const bool in = y >= top_ && y < bottom_;
      l = in ? left_ : INFINITY;
      r = in ? right_ : -INFINITY;
      return;
    }
    l = INFINITY;
    r = -INFINITY;
    for (int i = 0; i < n_; ++i) {
      const Vec2 p = p_[i], q = p_[(i + 1) % n_];
      if ((p.y <= y) == (q.y <= y)) continue;
      const double x = p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y);
      l = std::min(l, x);
      r = std::max(r, x);
    }
  }
  // Whether it turns one way all round (or not at all).
  bool convex() const {
    int turns = 0;
    for (int i = 0; i < n_; ++i) {
      const Vec2 a = p_[i], b = p_[(i + 1) % n_], c = p_[(i + 2) % n_];
      const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
      turns |= cross > 0 ? 1 : cross < 0 ? 2 : 0;
    }
    return turns != 3;
  }

 private:
  const std::array<Vec2, 8>& p_;
  int n_;
  double top_ = INFINITY, bottom_ = -INFINITY;
  bool rect_ = false;
  double left_ = INFINITY, right_ = -INFINITY;
};

void rasterize_poly(const PolyCmd& c, Pixmap& dst, Shown shown) {
  const Outline outline(c);
  rasterize_shape(c.blend, outline.top(), outline.bottom(), premultiplied(c.color, c.alpha), dst,
                  shown, [&](RowCover& rc, int b, double mid) {
                    double l, r;
                    outline.span(mid, l, r);
                    rc.add(b, l, r);
                  });
}

void rasterize_ellipse(const EllipseCmd& e, Pixmap& dst, Shown shown) {
  const double k = std::isfinite(e.inner) ? std::clamp(e.inner, 0.0, 1.0) : 0.0;
  const bool ok = e.rx > 0 && e.ry > 0 && k < 1 && std::isfinite(e.c.x + e.c.y + e.rx + e.ry);
  const double top = ok ? e.c.y - e.ry : NAN, bottom = ok ? e.c.y + e.ry : NAN;
  // Half the chord at height `mid` of the ellipse with radii (rx, ry) scaled by s.
  auto half = [&](double s, double mid) {
    const double t = (mid - e.c.y) / (e.ry * s);
    return t * t < 1 ? e.rx * s * std::sqrt(1 - t * t) : -1.0;
  };
  rasterize_shape(e.blend, top, bottom, premultiplied(e.color, e.alpha), dst, shown,
                  [&](RowCover& rc, int b, double mid) {
                    const double w = half(1, mid);
                    const double hole = k > 0 ? half(k, mid) : -1;
                    if (hole <= 0) {
                      rc.add(b, e.c.x - w, e.c.x + w);
                    } else {
                      rc.add(b, e.c.x - w, e.c.x - hole);
                      rc.add(b, e.c.x + hole, e.c.x + w);
                    }
                  });
}

void rasterize_clear(const ClearCmd& c, Pixmap& dst) {
  const u32 p = premultiplied(c.color, c.alpha);
  dst.clear(channel(p, 0), channel(p, 1), channel(p, 2), channel(p, 3));
}

// The command, drawn only where it shows.
void draw(const DrawCmd& cmd, Pixmap& dst, Shown shown) {
  std::visit(
      [&](const auto& c) {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, QuadCmd>) rasterize_quad(c, dst, shown);
        if constexpr (std::is_same_v<T, PolyCmd>) rasterize_poly(c, dst, shown);
        if constexpr (std::is_same_v<T, EllipseCmd>) rasterize_ellipse(c, dst, shown);
        if constexpr (std::is_same_v<T, ClearCmd>) rasterize_clear(c, dst);
      },
      cmd);
  ++dst.version;
}

}  // namespace

void rasterize(const DrawCmd& cmd, Pixmap& dst) {
  if (drawable_target(dst)) draw(cmd, dst, Shown{});
}

namespace {

// Calls f(y, l, r) for each pixel row y of a w x h target in which the convex polygon fills
// columns [l, r) whole (r > l).
template <class F>
void full_rows(const PolyCmd& c, int w, int h, F f) {
  const Outline outline(c);
  if (!(outline.bottom() > outline.top())) return;
  // A convex polygon fills a whole row where it holds the row's top and bottom edges.
  const int y0 = clamp_to(std::ceil(outline.top()), 0, h);
  const int y1 = clamp_to(std::floor(outline.bottom()), 0, h);
  double l0, r0;
  outline.span(y0, l0, r0);
  for (int y = y0; y < y1; ++y) {
    double l1, r1;
    outline.span(y + 1, l1, r1);
    const int l = clamp_to(std::ceil(std::max(l0, l1)), 0, w);
    const int r = clamp_to(std::floor(std::min(r0, r1)), 0, w);
    l0 = l1;
    r0 = r1;
    if (r > l) f(y, l, r);
  }
}

// Opaque convex polygons in a row of the list, and what they fill whole: for each pixel row,
// a run of columns [first, second) that one of them fills.
class Cover {
 public:
  explicit Cover(const Pixmap& dst) : w_(dst.w), rows_(static_cast<size_t>(dst.h), {0, 0}) {}

  // Whether the command is such a polygon (and a well-formed one).
  static bool opaque(const DrawCmd& cmd) {
    const auto* c = std::get_if<PolyCmd>(&cmd);
    if (!c || c->blend != Blend::Normal || alpha_of(premultiplied(c->color, c->alpha)) != 255)
      return false;
    const Outline o(*c);
    return std::isfinite(o.top()) && std::isfinite(o.bottom()) && o.convex();
  }
  // Whether every pixel the polygon could touch is filled already (the whole target for a
  // clear, which has no outline).
  bool hides(const PolyCmd* c) const {
    if (!c) return full_ == static_cast<int>(rows_.size());
    const Outline o(*c);
    double l = INFINITY, r = -INFINITY;
    for (int i = 0; i < std::clamp(c->n, 0, static_cast<int>(c->p.size())); ++i) {
      l = std::min(l, c->p[i].x);
      r = std::max(r, c->p[i].x);
    }
    const int x0 = clamp_to(std::floor(l), 0, w_), x1 = clamp_to(std::ceil(r), 0, w_);
    const int y0 = clamp_to(std::floor(o.top()), 0, static_cast<int>(rows_.size()));
    const int y1 = clamp_to(std::ceil(o.bottom()), 0, static_cast<int>(rows_.size()));
    for (int y = y0; y < y1; ++y) {
      const auto [a, b] = rows_[static_cast<size_t>(y)];
      if (x0 < x1 && (a > x0 || b < x1)) return false;
    }
    return true;
  }
  void add(const PolyCmd& c) {
    full_rows(c, w_, static_cast<int>(rows_.size()), [&](int y, int l, int r) {
      auto& [a, b] = rows_[static_cast<size_t>(y)];
      if (a == 0 && b == w_) return;
      if (l <= b && r >= a) {
        a = std::min(a, l);
        b = std::max(b, r);
      } else if (r - l > b - a) {
        a = l;
        b = r;
      }
      full_ += a == 0 && b == w_;
    });
  }

 private:
  int w_;
  std::vector<std::pair<int, int>> rows_;
  int full_ = 0;
};

// Marks the commands whose every pixel the opaque polygons drawn right after them, before
// anything else, cover: a clear under the sky, sky bands under the fever's sky.
std::vector<bool> hidden_commands(const DisplayList& list, const Pixmap& dst) {
  std::vector<bool> hidden(list.size(), false);
  for (size_t start = 0; start < list.size();) {
    if (!Cover::opaque(list[start])) {
      ++start;
      continue;
    }
    size_t end = start;
    while (end < list.size() && Cover::opaque(list[end])) ++end;
    // From the run's end: each polygon against those drawn after it.
    Cover cover(dst);
    for (size_t k = end; k-- > start;) {
      const auto& c = std::get<PolyCmd>(list[k]);
      hidden[k] = cover.hides(&c);
      cover.add(c);
    }
    if (start > 0 && std::holds_alternative<ClearCmd>(list[start - 1]))
      hidden[start - 1] = cover.hides(nullptr);
    start = end;
  }
  return hidden;
}

// What each command of a list still shows (see Shown): worked out from the list's end, each
// opaque convex polygon narrowing the rows it fills at either end of what shows. Going
// through the list from its start, a polygon's own narrowing is undone as it is reached.
class Showing {
 public:
  Showing(const DisplayList& list, const Pixmap& dst)
      : rows_(static_cast<size_t>(dst.h), {0, dst.w}) {
    // A picture of the target itself reads what others would leave out.
    for (const DrawCmd& cmd : list) {
      const auto* q = std::get_if<QuadCmd>(&cmd);
      if (q && q->src.get() == &dst) return;
    }
    for (size_t k = list.size(); k-- > 0;) {
      if (!Cover::opaque(list[k])) continue;
      full_rows(std::get<PolyCmd>(list[k]), dst.w, dst.h, [&](int y, int l, int r) {
        auto& [from, to] = rows_[static_cast<size_t>(y)];
        const Change was{k, y, from, to};
        if (to <= from) return;
        if (l <= from && r > from)
          from = r;
        else if (r >= to && l < to)
          to = l;
        else
          return;
        undo_.push_back(was);
      });
    }
  }
  // What command k shows; commands are asked for in order.
  Shown at(size_t k) {
    for (; !undo_.empty() && undo_.back().command == k; undo_.pop_back())
      rows_[static_cast<size_t>(undo_.back().y)] = {undo_.back().from, undo_.back().to};
    return Shown{rows_.data()};
  }

 private:
  struct Change {
    size_t command;
    int y, from, to;  // the row as it was before the command's polygon narrowed it
  };
  std::vector<std::pair<int, int>> rows_;
  std::vector<Change> undo_;
};

}  // namespace

void rasterize(const DisplayList& list, Pixmap& dst) {
  if (!drawable_target(dst)) return;
  const std::vector<bool> hidden = hidden_commands(list, dst);
  Showing showing(list, dst);
  for (size_t i = 0; i < list.size(); ++i) {
    const Shown shown = showing.at(i);
    if (hidden[i])
      ++dst.version;
    else
      draw(list[i], dst, shown);
  }
}

}  // namespace eng
