#include "art/painter.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

namespace art {

using eng::Vec2;

namespace {

// Curves are flattened until no chord strays further than this from the curve, in texels.
constexpr double kTolerance = 0.05;
constexpr int kMaxSegments = 1024;
// Coverage that would round to nothing in 8 bits.
constexpr float kMinCoverage = 0.5f / 255;

// NaN reads as the low end.
double clamp_or_low(double v, double lo, double hi) { return v >= lo ? std::min(v, hi) : lo; }

// Segments for an arc of `sweep` radians at `radius` texels.
int arc_segments(double radius, double sweep) {
  const double step =
      radius > kTolerance ? 2 * std::acos(1 - kTolerance / radius) : std::numbers::pi / 2;
  const double n = std::ceil(std::abs(sweep) / step);
  return static_cast<int>(clamp_or_low(n, 1, kMaxSegments));
}

int curve_segments(double deviation) {
  return static_cast<int>(
      clamp_or_low(std::ceil(std::sqrt(deviation / kTolerance)), 1, kMaxSegments));
}

Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 operator*(double k, Vec2 a) { return {k * a.x, k * a.y}; }
double cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
double length(Vec2 a) { return std::hypot(a.x, a.y); }
Vec2 perp(Vec2 a) { return {-a.y, a.x}; }

// Premultiplied colour, channels 0..255.
struct Premul {
  float r = 0, g = 0, b = 0, a = 0;
};

Premul premultiply(Rgba c) {
  const double a = clamp_or_low(c.a, 0, 1);
  return {static_cast<float>(clamp_or_low(c.r, 0, 255) * a),
          static_cast<float>(clamp_or_low(c.g, 0, 255) * a),
          static_cast<float>(clamp_or_low(c.b, 0, 255) * a), static_cast<float>(255 * a)};
}

Premul lerp(const Premul& p, const Premul& q, float t) {
  return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
          p.a + (q.a - p.a) * t};
}

// The paint's colour at any texel: gradients go through a table of 256 premultiplied colours.
class Shader {
 public:
  Shader(const Paint& paint, const eng::Affine& units_to_texels)
      : kind_(paint.kind), to_units_(units_to_texels.inverse()), p0_(paint.p0) {
    std::vector<Stop> stops = paint.stops;
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop& a, const Stop& b) { return a.t < b.t; });
    if (stops.empty()) stops.push_back({0, Rgba{0, 0, 0, 0}});
    if (kind_ == Paint::Kind::Solid) {
      table_[0] = premultiply(stops[0].colour);
      return;
    }
    if (kind_ == Paint::Kind::Linear) {
      axis_ = paint.p1 - paint.p0;
      const double len2 = dot(axis_, axis_);
      axis_ = len2 > 0 ? (1 / len2) * axis_ : Vec2{};
    } else {
      inv_radius_ = paint.radius > 0 ? 1 / paint.radius : 0;
    }
    size_t k = 0;
    for (int i = 0; i < 256; ++i) {
      const double t = i / 255.0;
      while (k + 1 < stops.size() && stops[k + 1].t <= t) ++k;
      const Premul here = premultiply(stops[k].colour);
      if (k + 1 == stops.size() || t <= stops[k].t) {
        table_[i] = here;
      } else {
        const double span = stops[k + 1].t - stops[k].t;
        table_[i] = lerp(here, premultiply(stops[k + 1].colour),
                         static_cast<float>((t - stops[k].t) / span));
      }
    }
  }

  const Premul& at(double x, double y) const {
    if (kind_ == Paint::Kind::Solid) return table_[0];
    const Vec2 u = to_units_.apply({x, y}) - p0_;
    const double t = kind_ == Paint::Kind::Linear ? dot(u, axis_) : length(u) * inv_radius_;
    return table_[static_cast<size_t>(clamp_or_low(t, 0, 1) * 255 + 0.5)];
  }

 private:
  Paint::Kind kind_;
  eng::Affine to_units_;
  Vec2 p0_;
  Vec2 axis_;  // linear: the axis over its squared length, so t is a dot product
  double inv_radius_ = 0;
  std::array<Premul, 256> table_{};
};

std::uint8_t to8(float v) { return static_cast<std::uint8_t>(std::min(255.f, v + 0.5f)); }

void blend(std::uint8_t* d, const Premul& s, float cov, Mode mode) {
  const float sa = s.a * cov;
  const float keep = 1 - sa / 255;
  switch (mode) {
    case Mode::Over: {
      if (sa > 254.5f) {  // opaque: the paint replaces the texel, the common case inside
        d[0] = to8(s.r);
        d[1] = to8(s.g);
        d[2] = to8(s.b);
        d[3] = 255;
        break;
      }
      const std::uint8_t a = to8(sa + d[3] * keep);
      // Rounding must not break premultiplication: no channel above alpha.
      d[0] = std::min(a, to8(s.r * cov + d[0] * keep));
      d[1] = std::min(a, to8(s.g * cov + d[1] * keep));
      d[2] = std::min(a, to8(s.b * cov + d[2] * keep));
      d[3] = a;
      break;
    }
    case Mode::Atop: {
      const float da = d[3] / 255.f;
      d[0] = std::min(d[3], to8(s.r * cov * da + d[0] * keep));
      d[1] = std::min(d[3], to8(s.g * cov * da + d[1] * keep));
      d[2] = std::min(d[3], to8(s.b * cov * da + d[2] * keep));
      break;
    }
    case Mode::Erase:
      for (int k = 0; k < 4; ++k) d[k] = to8(d[k] * keep);
      break;
  }
}

// Signed-area accumulation over a box of texels: each edge adds, to the cells it crosses,
// how much of each texel lies to its right (signed by its direction); the running sum along
// a row is then the winding-weighted area inside every texel, exact for straight edges.
class Cells {
 public:
  Cells(std::vector<float>& cells, int w, int h) : w_(w), h_(h), stride_(w + 2) {
    cells.assign(static_cast<size_t>(stride_) * h, 0.f);
    c_ = cells.data();
  }
  float* row(int y) { return c_ + static_cast<size_t>(y) * stride_; }

  // An edge in box coordinates; parts left of the box count as lying on its left side, parts
  // right of it cover nothing inside.
  void edge(double x0, double y0, double x1, double y1) {
    if (y0 == y1) return;
    for (const double cut : {0.0, static_cast<double>(w_)}) {
      if ((x0 < cut && x1 > cut) || (x0 > cut && x1 < cut)) {
        const double yc = y0 + (cut - x0) * (y1 - y0) / (x1 - x0);
        edge(x0, y0, cut, yc);
        edge(cut, yc, x1, y1);
        return;
      }
    }
    if (x0 >= w_ && x1 >= w_) return;
    if (x0 <= 0 && x1 <= 0) x0 = x1 = 0;
    deposit(x0, y0, x1, y1);
  }

 private:
  void deposit(double x0, double y0, double x1, double y1) {
    double dir = 1;
    if (y0 > y1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
      dir = -1;
    }
    if (y1 <= 0 || y0 >= h_) return;
    const double dxdy = (x1 - x0) / (y1 - y0);
    double x = x0;
    if (y0 < 0) {
      x = std::clamp(x - y0 * dxdy, 0.0, static_cast<double>(w_));
      y0 = 0;
    }
    const double y_end = std::min<double>(y1, h_);
    for (int y = static_cast<int>(y0); y < y_end; ++y) {
      const double dy = std::min(y + 1.0, y_end) - std::max<double>(y, y0);
      const double x_next = std::clamp(x + dxdy * dy, 0.0, static_cast<double>(w_));
      const double d = dy * dir;
      float* r = row(y);
      const double xa = std::min(x, x_next), xb = std::max(x, x_next);
      const double floor_a = std::floor(xa);
      const int ia = static_cast<int>(floor_a);
      const int ib = static_cast<int>(std::ceil(xb));
      if (ib <= ia + 1) {
        // Within one texel: the part right of the edge's mean x.
        const double xm = 0.5 * (x + x_next) - floor_a;
        r[ia] += static_cast<float>(d * (1 - xm));
        r[ia + 1] += static_cast<float>(d * xm);
      } else {
        // Across several texels: a triangle in the first, an even ramp through the middle,
        // the rest of the triangle in the last.
        const double s = 1 / (xb - xa);
        const double fa = xa - floor_a;
        const double first = 0.5 * s * (1 - fa) * (1 - fa);
        const double fb = xb - ib + 1;
        const double last = 0.5 * s * fb * fb;
        r[ia] += static_cast<float>(d * first);
        if (ib == ia + 2) {
          r[ia + 1] += static_cast<float>(d * (1 - first - last));
        } else {
          const double second = s * (1.5 - fa);
          r[ia + 1] += static_cast<float>(d * (second - first));
          for (int i = ia + 2; i < ib - 1; ++i) r[i] += static_cast<float>(d * s);
          const double before_last = second + (ib - ia - 3) * s;
          r[ib - 1] += static_cast<float>(d * (1 - before_last - last));
        }
        r[ib] += static_cast<float>(d * last);
      }
      x = x_next;
    }
  }

  int w_, h_, stride_;  // one spare column: the last texel's edge spills into it
  float* c_ = nullptr;
};

double signed_area(const std::vector<Vec2>& p) {
  double a = 0;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += cross(p[j], p[i]);
  return a / 2;
}

// Points of an arc around `c` at `radius` texels, from direction `from` through `sweep`
// radians (texel space, y down), both ends included.
void arc_points(std::vector<Vec2>& out, Vec2 c, double radius, Vec2 from, double sweep) {
  const double a0 = std::atan2(from.y, from.x);
  const int n = arc_segments(radius, sweep);
  for (int i = 0; i <= n; ++i) {
    const double a = a0 + sweep * i / n;
    out.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
  }
}

// The outline without repeated points (and, closed, without the first point repeated last).
std::vector<Vec2> distinct_points(const std::vector<Vec2>& pts, bool closed) {
  constexpr double kSame = 1e-6;
  std::vector<Vec2> out;
  for (const Vec2& p : pts) {
    if (out.empty() || length(p - out.back()) > kSame) out.push_back(p);
  }
  while (closed && out.size() > 1 && length(out.back() - out.front()) <= kSame) out.pop_back();
  return out;
}

// Stroke pieces for one outline: a quad per segment, a pie slice filling the outer side of
// every join, half discs for round caps. The pieces only overlap on the inner side of joins.
void stroke_outline(std::vector<std::vector<Vec2>>& pieces, const std::vector<Vec2>& pts,
                    bool closed, double hw, Cap cap) {
  const size_t n = pts.size();
  const size_t segments = closed ? n : n - 1;
  const auto dir = [&](size_t i) {
    const Vec2 d = pts[(i + 1) % n] - pts[i];
    return (1 / length(d)) * d;
  };
  for (size_t i = 0; i < segments; ++i) {
    const Vec2 a = pts[i], b = pts[(i + 1) % n];
    const Vec2 off = hw * perp(dir(i));
    pieces.push_back({a + off, b + off, b - off, a - off});
  }
  for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
    const Vec2 u1 = dir((i + n - 1) % n), u2 = dir(i);
    const double turn = cross(u1, u2);
    if (std::abs(turn) < 1e-9 && dot(u1, u2) > 0) continue;
    // The outer side is the one the path turns away from.
    const double side = turn > 0 ? -1 : 1;
    const Vec2 n1 = side * perp(u1), n2 = side * perp(u2);
    std::vector<Vec2> slice{pts[i]};
    arc_points(slice, pts[i], hw, n1, std::atan2(cross(n1, n2), dot(n1, n2)));
    pieces.push_back(std::move(slice));
  }
  if (cap == Cap::Round && !closed) {
    std::vector<Vec2> start, end;
    const Vec2 u0 = dir(0), un = dir(n - 2);
    arc_points(start, pts[0], hw, perp(u0), std::numbers::pi);
    arc_points(end, pts[n - 1], hw, -1 * perp(un), std::numbers::pi);
    pieces.push_back(std::move(start));
    pieces.push_back(std::move(end));
  }
}

}  // namespace

Rgba mix(Rgba a, Rgba b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Rgba darken(Rgba c, double t) { return mix(c, {0, 0, 0, c.a}, t); }
Rgba lighten(Rgba c, double t) { return mix(c, {255, 255, 255, c.a}, t); }

Paint Paint::linear(double x0, double y0, double x1, double y1, std::vector<Stop> stops) {
  Paint p(Rgba{});
  p.kind = Kind::Linear;
  p.stops = std::move(stops);
  p.p0 = {x0, y0};
  p.p1 = {x1, y1};
  return p;
}

Paint Paint::linear(double x0, double y0, double x1, double y1, Rgba from, Rgba to) {
  return linear(x0, y0, x1, y1, {{0, from}, {1, to}});
}

Paint Paint::radial(double cx, double cy, double r, std::vector<Stop> stops) {
  Paint p(Rgba{});
  p.kind = Kind::Radial;
  p.stops = std::move(stops);
  p.p0 = {cx, cy};
  p.radius = r;
  return p;
}

Paint Paint::radial(double cx, double cy, double r, Rgba inner, Rgba outer) {
  return radial(cx, cy, r, {{0, inner}, {1, outer}});
}

Painter::Painter(eng::Pixmap& target, double texels_per_unit) : target_(target) {
  state_.m = {texels_per_unit, 0, 0, texels_per_unit, 0, 0};
}

// --- state ---

void Painter::save() { saved_.push_back(state_); }

void Painter::restore() {
  if (saved_.empty()) return;
  state_ = saved_.back();
  saved_.pop_back();
}

void Painter::translate(double dx, double dy) {
  state_.m = eng::Affine{1, 0, 0, 1, dx, dy}.then(state_.m);
}

void Painter::rotate(double degrees) {
  const double a = degrees * std::numbers::pi / 180;
  const double c = std::cos(a), s = std::sin(a);
  // Counter-clockwise on a y-down screen: +x turns towards -y.
  state_.m = eng::Affine{c, -s, s, c, 0, 0}.then(state_.m);
}

void Painter::scale(double sx, double sy) {
  state_.m = eng::Affine{sx, 0, 0, sy, 0, 0}.then(state_.m);
}

// --- path ---

void Painter::add_point(Vec2 texel) {
  if (!has_point_) {
    path_.emplace_back();
    has_point_ = true;
  }
  path_.back().pts.push_back(texel);
}

void Painter::begin_path() {
  path_.clear();
  has_point_ = false;
}

void Painter::move_to(double x, double y) {
  has_point_ = false;
  add_point(state_.m.apply({x, y}));
}

void Painter::line_to(double x, double y) { add_point(state_.m.apply({x, y})); }

void Painter::quad_to(double cx, double cy, double x, double y) {
  const Vec2 p1 = state_.m.apply({cx, cy}), p2 = state_.m.apply({x, y});
  if (!has_point_) add_point(p1);
  const Vec2 p0 = path_.back().pts.back();
  // A quadratic's chords stray at most |p0 - 2 p1 + p2| / (4 n^2) from it.
  const int n = curve_segments(length(p0 - 2 * p1 + p2) / 4);
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1 - t;
    add_point(u * u * p0 + 2 * u * t * p1 + t * t * p2);
  }
}

void Painter::cubic_to(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  const Vec2 p1 = state_.m.apply({c1x, c1y}), p2 = state_.m.apply({c2x, c2y});
  const Vec2 p3 = state_.m.apply({x, y});
  if (!has_point_) add_point(p1);
  const Vec2 p0 = path_.back().pts.back();
  // A cubic's chords stray at most 3/4 max(|p0 - 2 p1 + p2|, |p1 - 2 p2 + p3|) / n^2.
  const double bend = std::max(length(p0 - 2 * p1 + p2), length(p1 - 2 * p2 + p3));
  const int n = curve_segments(0.75 * bend);
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1 - t;
    add_point(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
  }
}

void Painter::add_arc(double cx, double cy, double rx, double ry, double a0, double a1) {
  const eng::Affine& m = state_.m;
  const double stretch = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
  const double sweep = (a1 - a0) * std::numbers::pi / 180;
  const int n = arc_segments(std::max(std::abs(rx), std::abs(ry)) * stretch, sweep);
  // Chords cut inside the curve; pushing the points out by sqrt(step / sin step) gives each
  // wedge the area of its sector, so small round things keep their size.
  const double step = std::abs(sweep) / n;
  const double out = step > 1e-9 && step < std::numbers::pi ? std::sqrt(step / std::sin(step)) : 1;
  const double start = a0 * std::numbers::pi / 180;
  for (int i = 0; i <= n; ++i) {
    const double a = start + sweep * i / n;
    add_point(m.apply({cx + out * rx * std::cos(a), cy - out * ry * std::sin(a)}));
  }
}

void Painter::arc(double cx, double cy, double r, double a0, double a1) {
  add_arc(cx, cy, r, r, a0, a1);
}

void Painter::close() {
  if (has_point_) path_.back().closed = true;
  has_point_ = false;
}

// --- shapes ---

void Painter::rect(double x, double y, double w, double h) {
  begin_path();
  move_to(x, y);
  line_to(x + w, y);
  line_to(x + w, y + h);
  line_to(x, y + h);
  close();
}

void Painter::rounded_rect(double x, double y, double w, double h, double r) {
  if (w < 0) {
    x += w;
    w = -w;
  }
  if (h < 0) {
    y += h;
    h = -h;
  }
  r = clamp_or_low(r, 0, std::min(w, h) / 2);
  begin_path();
  arc(x + w - r, y + r, r, 90, 0);
  arc(x + w - r, y + h - r, r, 0, -90);
  arc(x + r, y + h - r, r, -90, -180);
  arc(x + r, y + r, r, 180, 90);
  close();
}

void Painter::ellipse(double cx, double cy, double rx, double ry) {
  begin_path();
  add_arc(cx, cy, rx, ry, 0, 360);
  close();
}

void Painter::polygon(std::span<const Vec2> points) {
  begin_path();
  for (const Vec2& p : points) line_to(p.x, p.y);
  close();
}

void Painter::line(double x0, double y0, double x1, double y1) {
  begin_path();
  move_to(x0, y0);
  line_to(x1, y1);
}

// --- painting ---

void Painter::fill(const Paint& paint) {
  std::vector<std::vector<Vec2>> polys;
  for (const Outline& o : path_) polys.push_back(o.pts);
  paint_polygons(polys, paint, false);
}

void Painter::stroke(const Paint& paint, double width, Cap cap) {
  const eng::Affine& m = state_.m;
  const double hw = 0.5 * width * std::sqrt(std::abs(m.a * m.d - m.b * m.c));
  if (!(hw > 0)) return;
  std::vector<std::vector<Vec2>> pieces;
  for (const Outline& o : path_) {
    const std::vector<Vec2> pts = distinct_points(o.pts, o.closed);
    if (pts.size() >= 2) stroke_outline(pieces, pts, o.closed && pts.size() > 2, hw, cap);
  }
  paint_polygons(pieces, paint, true);
}

void Painter::paint_polygons(std::vector<std::vector<Vec2>>& polys, const Paint& paint,
                             bool unite) {
  // A polygon with a point at infinity or NaN would poison the whole box: leave it out.
  std::erase_if(polys, [](const std::vector<Vec2>& p) {
    return p.size() < 3 ||
           std::any_of(p.begin(), p.end(), [](Vec2 v) { return !std::isfinite(v.x + v.y); });
  });
  if (polys.empty()) return;
  double min_x = HUGE_VAL, min_y = HUGE_VAL, max_x = -HUGE_VAL, max_y = -HUGE_VAL;
  for (auto& p : polys) {
    if (unite && signed_area(p) < 0) std::reverse(p.begin(), p.end());
    for (const Vec2& v : p) {
      min_x = std::min(min_x, v.x), max_x = std::max(max_x, v.x);
      min_y = std::min(min_y, v.y), max_y = std::max(max_y, v.y);
    }
  }
  const int x0 = static_cast<int>(clamp_or_low(std::floor(min_x), 0, target_.w));
  const int y0 = static_cast<int>(clamp_or_low(std::floor(min_y), 0, target_.h));
  const int x1 = static_cast<int>(clamp_or_low(std::ceil(max_x), 0, target_.w));
  const int y1 = static_cast<int>(clamp_or_low(std::ceil(max_y), 0, target_.h));
  if (x1 <= x0 || y1 <= y0) return;

  Cells cells(cells_, x1 - x0, y1 - y0);
  for (const auto& p : polys) {
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
      cells.edge(p[j].x - x0, p[j].y - y0, p[i].x - x0, p[i].y - y0);
    }
  }
  const Shader shader(paint, state_.m);
  for (int y = y0; y < y1; ++y) {
    const float* row = cells.row(y - y0);
    float winding = 0;
    std::uint8_t* d = target_.at(x0, y);
    for (int x = x0; x < x1; ++x, d += 4) {
      winding += row[x - x0];
      // The sum is the texel's area-weighted winding; any winding, either way, covers. Where
      // outlines overlap within one edge texel it reads a touch heavy, never visibly.
      const float cov = std::min(1.f, std::abs(winding));
      if (cov >= kMinCoverage) blend(d, shader.at(x + 0.5, y + 0.5), cov, state_.mode);
    }
  }
  ++target_.version;
}

}  // namespace art
