// family_title.cpp -- the title sprites: their rows of the sprite table and their painters.
// The closed night stall with its steaming pot, the little lacquered gantry on its roof with
// the sign and the swinging claw ornament, the ridge fish that fly off, the arms, head and
// lanterns it unfolds into, the title street, and the logo: brush lettering on warm paper.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "art/painter.hpp"
#include "art/sprites.hpp"

namespace art {

namespace {

constexpr double kPi = std::numbers::pi;

constexpr Rgba kWood{150, 98, 62}, kWoodDark{98, 62, 42}, kWoodLight{196, 142, 94};
constexpr Rgba kWoodPale{226, 184, 136}, kLacquer{200, 70, 60}, kLacquerDark{140, 44, 42};
constexpr Rgba kCream{240, 219, 192}, kCreamLight{255, 239, 204}, kSun{250, 90, 90};
constexpr Rgba kTeal{55, 76, 76}, kSteel{71, 78, 88}, kSteelLight{112, 120, 132};
constexpr Rgba kNight{36, 46, 52}, kWarm{240, 177, 150}, kGlow{255, 212, 150};
constexpr Rgba kGold{232, 184, 96}, kGoldDark{170, 116, 58}, kInk{44, 40, 46};
constexpr Rgba kStone{112, 98, 92}, kStoneDark{76, 68, 68};

double smoothstep(double a, double b, double t) {
  const double u = std::clamp((t - a) / (b - a), 0.0, 1.0);
  return u * u * (3 - 2 * u);
}

// 0 at the first frame, 1 at the last.
double progress(int frame, int frames) {
  return std::clamp(frame, 0, frames - 1) / (frames - 1.0);
}

void bolt(Painter& p, double x, double y, double r, Rgba face = kCream) {
  p.circle(x, y, r);
  p.fill(Paint::radial(x - r * 0.3, y - r * 0.3, r, kCreamLight, face));
  p.circle(x, y, r * 0.4);
  p.fill(kTeal.with_alpha(0.8));
}

// A wooden board lit from above, with a few grain lines along it.
void board(Painter& p, double x, double y, double w, double h, double r, Rgba wood) {
  p.rounded_rect(x, y, w, h, r);
  p.fill(Paint::linear(0, y, 0, y + h, lighten(wood, 0.12), darken(wood, 0.12)));
  p.set_mode(Mode::Atop);
  for (int i = 1; i < 3; ++i) {
    const double gy = y + h * i / 3;
    p.begin_path();
    p.move_to(x + 1, gy);
    p.quad_to(x + w / 2, gy + h * 0.08, x + w - 1, gy - h * 0.05);
    p.stroke(darken(wood, 0.3).with_alpha(0.35), std::min(0.35, h * 0.08));
  }
  p.rect(x, y, w, std::min(0.8, h * 0.2));
  p.fill(kCreamLight.with_alpha(0.25));
  p.set_mode(Mode::Over);
}

// --- brush lettering ---

// A brush stroke through its points (a smooth curve), pressed in at the start and running
// thin at the end. Widths are in units.
struct Stroke {
  std::vector<eng::Vec2> pts;
  double w0, w1;
};

struct Glyph {
  char c;
  double width;  // advance, in letter heights
  std::vector<Stroke> strokes;
};

// Capital letters in a box one letter height tall, y downward.
const std::vector<Glyph>& glyphs() {
  static const std::vector<Glyph> g = {
      {'Y', 0.86, {{{{0.06, 0.04}, {0.28, 0.28}, {0.44, 0.5}}, 0.19, 0.13},
                   {{{0.84, 0.03}, {0.62, 0.3}, {0.47, 0.52}, {0.45, 0.97}}, 0.17, 0.1}}},
      {'A', 0.92, {{{{0.5, 0.02}, {0.32, 0.45}, {0.06, 0.97}}, 0.15, 0.12},
                   {{{0.46, 0.04}, {0.66, 0.45}, {0.9, 0.96}}, 0.19, 0.11},
                   {{{0.22, 0.64}, {0.5, 0.6}, {0.76, 0.62}}, 0.13, 0.08}}},
      {'T', 0.84, {{{{0.02, 0.12}, {0.42, 0.07}, {0.86, 0.06}}, 0.15, 0.1},
                   {{{0.45, 0.08}, {0.44, 0.55}, {0.46, 0.97}}, 0.2, 0.1}}},
      {'I', 0.36, {{{{0.2, 0.04}, {0.19, 0.5}, {0.2, 0.96}}, 0.22, 0.12}}},
      {'C', 0.84, {{{{0.84, 0.16}, {0.55, 0.02}, {0.16, 0.18}, {0.06, 0.52}, {0.2, 0.86},
                     {0.56, 0.98}, {0.86, 0.84}},
                    0.2,
                    0.09}}},
      {'R', 0.86, {{{{0.12, 0.04}, {0.12, 0.5}, {0.13, 0.97}}, 0.2, 0.12},
                   {{{0.13, 0.06}, {0.55, 0.02}, {0.8, 0.2}, {0.62, 0.46}, {0.2, 0.52}}, 0.14, 0.1},
                   {{{0.4, 0.5}, {0.62, 0.72}, {0.88, 0.97}}, 0.17, 0.1}}},
      {'N', 0.9, {{{{0.1, 0.97}, {0.1, 0.5}, {0.12, 0.04}}, 0.17, 0.12},
                  {{{0.13, 0.05}, {0.5, 0.5}, {0.82, 0.96}}, 0.19, 0.12},
                  {{{0.84, 0.96}, {0.83, 0.5}, {0.86, 0.02}}, 0.13, 0.08}}},
      {'E', 0.76, {{{{0.12, 0.05}, {0.12, 0.5}, {0.13, 0.95}}, 0.2, 0.13},
                   {{{0.13, 0.06}, {0.42, 0.05}, {0.74, 0.04}}, 0.15, 0.09},
                   {{{0.14, 0.5}, {0.38, 0.49}, {0.62, 0.5}}, 0.14, 0.08},
                   {{{0.13, 0.94}, {0.44, 0.95}, {0.78, 0.92}}, 0.16, 0.09}}},
      {' ', 0.36, {}},
  };
  return g;
}

const Glyph* glyph(char c) {
  for (const Glyph& g : glyphs())
    if (g.c == c) return &g;
  return nullptr;
}

// Catmull-Rom points through the stroke's points.
std::vector<eng::Vec2> smooth(const std::vector<eng::Vec2>& pts) {
  constexpr int kSub = 8;
  std::vector<eng::Vec2> out;
  const int n = static_cast<int>(pts.size());
  for (int i = 0; i + 1 < n; ++i) {
    const eng::Vec2 p0 = pts[std::max(i - 1, 0)], p1 = pts[i], p2 = pts[i + 1];
    const eng::Vec2 p3 = pts[std::min(i + 2, n - 1)];
    for (int k = 0; k < kSub; ++k) {
      const double t = static_cast<double>(k) / kSub, t2 = t * t, t3 = t2 * t;
      auto f = [&](double a, double b, double c, double d) {
        return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                      (-a + 3 * b - 3 * c + d) * t3);
      };
      out.push_back({f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)});
    }
  }
  out.push_back(pts.back());
  return out;
}

// One stroke, `size` units a letter height, its box's top-left at (ox, oy). The ink pools
// where the brush lands and runs dry towards the end, where paper shows through in streaks.
void brush(Painter& p, const Stroke& s, double ox, double oy, double size, const Paint& ink,
           Rgba paper) {
  std::vector<eng::Vec2> c = smooth(s.pts);
  for (eng::Vec2& v : c) v = {ox + v.x * size, oy + v.y * size};
  const int n = static_cast<int>(c.size());
  std::vector<eng::Vec2> left, right;
  for (int i = 0; i < n; ++i) {
    const eng::Vec2 a = c[std::max(i - 1, 0)], b = c[std::min(i + 1, n - 1)];
    double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    dx /= len;
    dy /= len;
    const double t = static_cast<double>(i) / (n - 1);
    const double press = 1 + 0.3 * std::exp(-t * t / 0.01);
    const double tail = 1 - 0.7 * smoothstep(0.8, 1, t);
    const double w = size * (s.w0 + (s.w1 - s.w0) * t) * press * tail / 2;
    left.push_back({c[i].x - dy * w, c[i].y + dx * w});
    right.push_back({c[i].x + dy * w, c[i].y - dx * w});
  }
  p.begin_path();
  for (const eng::Vec2& v : left) p.line_to(v.x, v.y);
  for (auto it = right.rbegin(); it != right.rend(); ++it) p.line_to(it->x, it->y);
  p.close();
  p.fill(ink);
  // The round blot where the brush first touched.
  p.circle(c[0].x, c[0].y, size * s.w0 * 0.62);
  p.fill(ink);
  // Dry streaks in the last stretch of the stroke.
  p.set_mode(Mode::Atop);
  for (const double side : {-0.22, 0.3}) {
    p.begin_path();
    for (int i = n * 55 / 100; i < n; ++i)
      p.line_to(left[i].x + (right[i].x - left[i].x) * (0.5 + side),
                left[i].y + (right[i].y - left[i].y) * (0.5 + side));
    p.stroke(paper.with_alpha(0.55), size * 0.018);
  }
  p.set_mode(Mode::Over);
}

double text_width(const char* text, double size, double gap) {
  double w = 0;
  for (const char* c = text; *c; ++c) {
    if (const Glyph* g = glyph(*c)) w += g->width * size + gap;
  }
  return w - gap;
}

// A line of brush capitals centred on cx, its top at y.
void lettering(Painter& p, const char* text, double cx, double y, double size, double gap,
               const Paint& ink, Rgba paper) {
  double x = cx - text_width(text, size, gap) / 2;
  for (const char* c = text; *c; ++c) {
    const Glyph* g = glyph(*c);
    if (!g) continue;
    for (const Stroke& s : g->strokes) brush(p, s, x, y, size, ink, paper);
    x += g->width * size + gap;
  }
}

// --- the closed stall ---


// The roof's lift in the idle cycle (the stall breathes as the pot boils), in step with the
// bob of the parts on top of it; frame f shows the later of its two half steps.
double roof_lift(int frame) {
  const double i = std::fmod(frame + 0.5, 30);
  if (i >= 16.5 && i < 21.5) return 1;
  if (i >= 21.5 && i < 25.5) return 2;
  if (i >= 25.5 && i < 27.5) return 1;
  return 0;
}

void wheel(Painter& p, double cx, double cy, double r, double turn) {
  p.circle(cx, cy, r);
  p.fill(kWoodDark);
  p.circle(cx, cy, r - 1.1);
  p.fill(Paint::radial(cx, cy - 1, r, kWood, kWoodDark));
  for (int k = 0; k < 4; ++k) {
    const double a = turn + k * kPi / 4;
    p.line(cx - std::cos(a) * (r - 1), cy - std::sin(a) * (r - 1), cx + std::cos(a) * (r - 1),
           cy + std::sin(a) * (r - 1));
    p.stroke(kWoodDark, 0.7);
  }
  p.circle(cx, cy, r);
  p.stroke(kNight.with_alpha(0.7), 0.6);
  bolt(p, cx, cy, 1.3, kGold);
}

// The stall's parts below draw in units from its origin (bottom centre).

// The roof: curved eaves turned up at the tips, tiles in the stall's red, a striped valance.
void roof(Painter& p, double lift) {
  const double e = -46 - lift;  // underside of the eave
  p.begin_path();
  p.move_to(-55, e - 5.5);
  p.quad_to(-44, e - 2.5, -34, e - 8.5);
  p.line_to(-27, e - 11);
  p.line_to(27, e - 11);
  p.line_to(34, e - 8.5);
  p.quad_to(44, e - 2.5, 55, e - 5.5);
  p.quad_to(50, e - 1, 46, e);
  p.line_to(-46, e);
  p.quad_to(-50, e - 1, -55, e - 5.5);
  p.close();
  p.fill(Paint::linear(0, e - 11, 0, e, lighten(kLacquer, 0.08), kLacquerDark));
  p.set_mode(Mode::Atop);
  for (int k = -5; k <= 5; ++k) {
    p.line(k * 9.5, e - 11, k * 10.6, e);
    p.stroke(kLacquerDark.with_alpha(0.6), 0.5);
  }
  p.line(-52, e - 5, 52, e - 5);
  p.stroke(kWarm.with_alpha(0.35), 0.5);
  p.set_mode(Mode::Over);
  // Ridge beam.
  p.rounded_rect(-29, e - 12.5, 58, 2.5, 1);
  p.fill(Paint::linear(0, e - 12.5, 0, e - 10, kWoodLight, kWoodDark));
  // Striped valance under the eave, scalloped.
  for (int k = 0; k < 10; ++k) {
    const double x0 = -44 + k * 8.8;
    p.begin_path();
    p.move_to(x0, e - 0.2);
    p.line_to(x0 + 8.8, e - 0.2);
    p.line_to(x0 + 8.8, e + 2);
    p.quad_to(x0 + 4.4, e + 5, x0, e + 2);
    p.close();
    p.fill(k % 2 ? kCreamLight : kSun);
  }
  p.rect(-44, e - 0.4, 88, 0.9);
  p.fill(kWoodDark);
  // The lantern's hook under the left eave.
  p.begin_path();
  p.move_to(-43, e);
  p.line_to(-43, -43.5);
  p.stroke(kNight, 0.6);
}

// Noren: four cloth panels hanging from the eave, swaying a little.
void noren(Painter& p, double lift, double sway) {
  const double top = -46 - lift;
  for (int k = 0; k < 4; ++k) {
    const double x0 = -32 + k * 16.2;
    const double s = sway * (0.6 + 0.4 * std::sin(k * 1.7));
    p.begin_path();
    p.move_to(x0, top);
    p.line_to(x0 + 15.4, top);
    p.quad_to(x0 + 15.6 + s * 0.5, top + 7, x0 + 15.4 + s, -34);
    p.line_to(x0 + s, -34);
    p.quad_to(x0 + s * 0.5 - 0.2, top + 7, x0, top);
    p.close();
    p.fill(Paint::linear(0, top, 0, -34, lighten(kTeal, 0.08), darken(kTeal, 0.2)));
    p.set_mode(Mode::Atop);
    p.rect(x0, -36, 16, 0.6);
    p.fill(kCream.with_alpha(0.5));
    p.set_mode(Mode::Over);
  }
  // A cream crest across the middle two panels: a round fish mark.
  const double cy = top + 6.2;
  p.circle(0.2 + sway * 0.3, cy, 4.2);
  p.fill(kCreamLight);
  p.begin_path();
  p.move_to(-2.6 + sway * 0.3, cy);
  p.quad_to(0 + sway * 0.3, cy - 2.6, 2.4 + sway * 0.3, cy);
  p.quad_to(0 + sway * 0.3, cy + 2.6, -2.6 + sway * 0.3, cy);
  p.close();
  p.fill(kTeal);
  p.begin_path();
  p.move_to(2.4 + sway * 0.3, cy);
  p.line_to(3.8 + sway * 0.3, cy - 1.6);
  p.line_to(3.8 + sway * 0.3, cy + 1.6);
  p.close();
  p.fill(kTeal);
}
