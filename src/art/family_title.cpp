// family_title.cpp -- the title sprites: their rows of the sprite table and their painters.
// The closed night stall with its steaming pot, the little lacquered gantry on its roof with
// the sign and the swinging claw ornament, the ridge fish that fly off, the arms, head and
// lanterns it unfolds into, the title street, and the logo: brush lettering on warm paper.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "art/painter.hpp"
#include "art/shapes.hpp"
#include "art/sprites.hpp"

namespace art {

namespace {

constexpr double kPi = std::numbers::pi;

// The woods, roof and curtains are the open stall's, so the two read as one stall.
constexpr Rgba kWood{170, 110, 70}, kWoodDark{112, 70, 50}, kWoodLight{206, 146, 96};
constexpr Rgba kRoof{92, 60, 50}, kRoofDark{66, 44, 40};
constexpr Rgba kNoren{178, 64, 56}, kNorenDark{136, 46, 44};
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

constexpr BoltLook kBolt{kCream, 0.4, kTeal.with_alpha(0.8)};
constexpr BoltLook kGoldBolt{kGold, 0.4, kTeal.with_alpha(0.8)};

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
    const double press = 1 + 0.18 * std::exp(-t * t / 0.03);
    const double tail = 1 - 0.55 * smoothstep(0.78, 1, t);
    const double w = size * (s.w0 + (s.w1 - s.w0) * t) * press * tail / 2;
    left.push_back({c[i].x - dy * w, c[i].y + dx * w});
    right.push_back({c[i].x + dy * w, c[i].y - dx * w});
  }
  p.begin_path();
  for (const eng::Vec2& v : left) p.line_to(v.x, v.y);
  for (auto it = right.rbegin(); it != right.rend(); ++it) p.line_to(it->x, it->y);
  p.close();
  p.fill(ink);
  // The slanted blot where the brush first touched, a little behind the stroke's start.
  {
    const double dx = c[1].x - c[0].x, dy = c[1].y - c[0].y, len = std::hypot(dx, dy);
    const double r = size * s.w0 * 0.56;
    p.save();
    p.translate(c[0].x - dx / len * r * 0.25, c[0].y - dy / len * r * 0.25);
    p.rotate(-35);
    p.ellipse(0, 0, r * 1.1, r * 0.85);
    p.fill(ink);
    p.restore();
  }
  // Dry streaks in the last stretch of the stroke.
  p.set_mode(Mode::Atop);
  for (const double side : {-0.2, 0.25}) {
    p.begin_path();
    for (int i = n * 62 / 100; i < n; ++i)
      p.line_to(left[i].x + (right[i].x - left[i].x) * (0.5 + side),
                left[i].y + (right[i].y - left[i].y) * (0.5 + side));
    p.stroke(paper.with_alpha(0.35), size * 0.012);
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
  bolt(p, cx, cy, 1.3, kGoldBolt);
}

// The stall's parts below draw in units from its origin (bottom centre).

// The roof: dark tiles, the eaves turned up at the tips, a wooden beam under the eave.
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
  p.fill(Paint::linear(0, e - 11, 0, e, kRoof, kRoofDark));
  p.set_mode(Mode::Atop);
  for (int k = -6; k <= 6; ++k) {
    p.line(k * 8.2, e - 11, k * 9.4, e);
    p.stroke(kRoofDark, 0.6);
  }
  for (const double ty : {e - 7.5, e - 4}) {
    p.line(-55, ty, 55, ty);
    p.stroke(kRoofDark.with_alpha(0.7), 0.4);
  }
  p.line(-54, e - 6, 54, e - 6);
  p.stroke(kWarm.with_alpha(0.18), 0.5);
  p.set_mode(Mode::Over);
  // Ridge beam and the beam under the eave.
  p.rounded_rect(-29, e - 12.5, 58, 2.5, 1);
  p.fill(Paint::linear(0, e - 12.5, 0, e - 10, kWoodLight, kWoodDark));
  board(p, -46, e - 0.4, 92, 3, 1.2, kWoodLight);
  // The lantern's hook under the left eave.
  p.begin_path();
  p.move_to(-43, e + 2.5);
  p.line_to(-43, -43.5);
  p.stroke(kNight, 0.6);
}

// The curtains let down to the counter: the stall is shut, only a warm light shows between
// the panels. They sway a little.
void noren(Painter& p, double lift, double sway) {
  const double top = -43.4 - lift;
  for (int k = 0; k < 4; ++k) {
    const double x0 = -33.4 + k * 16.8;
    const double s = sway * (0.6 + 0.4 * std::sin(k * 1.7));
    p.begin_path();
    p.move_to(x0, top);
    p.line_to(x0 + 16, top);
    p.quad_to(x0 + 16.2 + s * 0.5, top + 8, x0 + 16 + s, -27);
    p.line_to(x0 + s, -27);
    p.quad_to(x0 + s * 0.5 - 0.2, top + 8, x0, top);
    p.close();
    p.fill(Paint::linear(0, top, 0, -27, kNoren, kNorenDark));
    p.circle(x0 + 8 + s * 0.4, top + 6, 3.2);
    p.stroke(kCream.with_alpha(0.85), 0.9);
    p.set_mode(Mode::Atop);
    p.rect(x0, -29.6, 17, 0.7);
    p.fill(kCream.with_alpha(0.35));
    p.set_mode(Mode::Over);
  }
}

// The kitchen behind the curtains, lit by the stove; the light breathes with the frame.
void interior(Painter& p, double lift, double flicker) {
  p.rect(-35, -46 - lift, 70, 21);
  p.fill(Paint::linear(0, -46, 0, -25, darken(kRoofDark, 0.2), darken(kWood, 0.35)));
  p.ellipse(0, -30, 34, 12);
  p.fill(Paint::radial(0, -29, 34, kGlow.with_alpha(0.7 + 0.2 * flicker), kGlow.with_alpha(0)));
}

void cart(Painter& p) {
  // The shaft the stall is pulled by, resting on its little stand.
  p.rounded_rect(-54, -11, 20, 1.8, 0.9);
  p.fill(Paint::linear(0, -11, 0, -9.2, kWoodLight, kWoodDark));
  p.rect(-51.5, -9.6, 1.4, 9.6);
  p.fill(kWoodDark);
  board(p, -37, -22.5, 74, 17.5, 1.5, kWood);
  p.set_mode(Mode::Atop);
  for (int k = -3; k <= 3; ++k) {
    p.line(k * 10.5, -22.5, k * 10.5, -5);
    p.stroke(kWoodDark.with_alpha(0.45), 0.5);
  }
  p.set_mode(Mode::Over);
  // The painted front panel: the stall's red fish.
  p.rounded_rect(-14, -19.5, 28, 9, 2.5);
  p.fill(kCreamLight);
  p.begin_path();
  p.move_to(-8.5, -15);
  p.quad_to(-2, -19, 5, -15);
  p.line_to(9, -17.6);
  p.line_to(8, -15);
  p.line_to(9, -12.4);
  p.line_to(5, -15);
  p.quad_to(-2, -11, -8.5, -15);
  p.close();
  p.fill(kSun);
  p.circle(-5.6, -15.4, 0.6);
  p.fill(kCreamLight);
  board(p, -44, -26, 88, 3.6, 1.2, kWoodLight);
  wheel(p, -29, -7, 7, 0.3);
  wheel(p, 29, -7, 7, 0.9);
}

// The pot at the right end of the counter; its steam leaves the lid at (40, -32).
void pot(Painter& p) {
  p.ellipse(40, -28.6, 5.6, 3.2);
  p.fill(Paint::linear(34, 0, 46, 0, kSteelLight, kNight));
  p.rounded_rect(34.2, -31.4, 11.6, 1.6, 0.8);
  p.fill(kSteel);
  p.ellipse(40, -31.6, 4.6, 1.1);
  p.fill(kSteelLight);
  p.circle(40, -32.6, 0.8);
  p.fill(kWood);
}

// Three wisps of steam rising from the pot, twice round each idle cycle.
void steam(Painter& p, double t) {
  for (int k = 0; k < 3; ++k) {
    const double u = std::fmod(2 * t + k / 3.0, 1.0);
    const double cy = -33 - 26 * u;
    const double cx = 40 + 2.5 * std::sin(u * 2 * kPi + k) + 5 * u;
    const double r = 1.3 + 3.4 * u;
    const double a = 0.55 * (1 - u) * smoothstep(0, 0.15, u);
    p.circle(cx, cy, r);
    p.fill(Paint::radial(cx, cy, r, kCreamLight.with_alpha(a), kCreamLight.with_alpha(0)));
  }
}

constexpr double kStallW = 112, kStallH = 66;
constexpr int kStallFrames = 61;

void paint_yatai1(eng::Pixmap& target, double density, int frame) {
  Painter p(target, density);
  p.translate(kStallW / 2, kStallH);
  const double t = static_cast<double>(frame) / kStallFrames;
  const double lift = roof_lift(frame);
  interior(p, lift, std::sin(t * 6 * kPi) * std::sin(t * 10 * kPi));
  for (const double side : {-1.0, 1.0}) {
    p.rect(side * 36.5 - 1.5, -48 - lift, 3, 23);
    p.fill(Paint::linear(side * 36.5 - 1.5, 0, side * 36.5 + 1.5, 0, kWoodLight, kWoodDark));
  }
  noren(p, lift, 0.8 * std::sin(2 * kPi * t));
  cart(p);
  pot(p);
  roof(p, lift);
  steam(p, t);
}

// --- the gantry on the roof, its sign, hook and claw ornament ---

// Lacquered like a shrine gate: two legs, a tie beam and a top beam turned up at the ends.
void paint_puentemenu(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  for (const double side : {-1.0, 1.0}) {
    p.begin_path();
    p.move_to(26 + side * 6, 22);
    p.line_to(26 + side * 8.4, 22);
    p.line_to(26 + side * 17.2, 4);
    p.line_to(26 + side * 14.8, 4);
    p.close();
    p.fill(Paint::linear(0, 4, 0, 22, kLacquer, kLacquerDark));
  }
  p.rounded_rect(4, 8, 44, 2.4, 0.8);
  p.fill(Paint::linear(0, 8, 0, 10.4, kLacquer, kLacquerDark));
  p.begin_path();
  p.move_to(0.5, 1.2);
  p.quad_to(14, 3.4, 26, 3.2);
  p.quad_to(38, 3.4, 51.5, 1.2);
  p.line_to(50.5, 4.6);
  p.quad_to(38, 6, 26, 5.8);
  p.quad_to(14, 6, 1.5, 4.6);
  p.close();
  p.fill(Paint::linear(0, 1, 0, 6, kNight, kTeal));
  p.rect(24.8, 5.6, 2.4, 2.6);
  p.fill(kLacquerDark);
}

void paint_basemenu(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  p.ellipse(10, 3.4, 9.6, 1.8);
  p.fill(Paint::linear(0, 1.6, 0, 5.2, kSteelLight, kNight));
  p.rounded_rect(3, 0.6, 14, 2.8, 1.2);
  p.fill(Paint::linear(0, 0.6, 0, 3.4, kGold, kGoldDark));
  for (const double bx : {5.0, 10.0, 15.0}) bolt(p, bx, 3.8, 0.55, kBolt);
}

void paint_enganchemenu(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  p.rounded_rect(0.5, 0, 5, 2.6, 1);
  p.fill(Paint::linear(0, 0, 0, 2.6, kSteelLight, kSteel));
  p.circle(3, 3.2, 1.1);
  p.stroke(kGoldDark, 0.55);
}

// A tiny brass claw hanging from its pivot at (5, 0).
void paint_ganchobase1(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  p.rect(4.5, 0, 1, 2.4);
  p.fill(kSteel);
  p.rounded_rect(2, 2, 6, 2.6, 1);
  p.fill(Paint::linear(0, 2, 0, 4.6, kGold, kGoldDark));
  for (const double side : {-1.0, 1.0}) {
    p.begin_path();
    p.move_to(5 + side * 1.6, 4.2);
    p.cubic_to(5 + side * 5.2, 5, 5 + side * 5, 8, 5 + side * 1.4, 9.2);
    p.stroke(kGoldDark, 1.1);
    p.stroke(kGold, 0.55);
  }
  p.circle(5, 3.2, 0.6);
  p.fill(kCreamLight);
}

// The stall's signboard: the game's name in two brush lines on dark wood.
void paint_tablamenu(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  p.rounded_rect(0.6, 0.6, 54.8, 14.8, 2.2);
  p.fill(kWoodDark);
  p.rounded_rect(1.6, 1.6, 52.8, 12.8, 1.6);
  p.fill(Paint::linear(0, 1.6, 0, 14.4, darken(kWood, 0.25), darken(kWood, 0.5)));
  lettering(p, "YATAI", 28, 2.6, 5.2, 0.7, kCreamLight, darken(kWood, 0.4));
  lettering(p, "CRANE", 28, 8.4, 4.6, 0.6, kGold, darken(kWood, 0.4));
  for (const double bx : {3.6, 52.4}) {
    bolt(p, bx, 3.6, 0.7, kGoldBolt);
    bolt(p, bx, 12.4, 0.7, kGoldBolt);
  }
}

// A golden ridge fish, head down on the ridge facing right, its body arched and its tail fan
// thrown up over its back.
void paint_menutran(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  const Paint gold = Paint::linear(3, 2, 11, 12, kGold, kGoldDark);
  // The spiny fin along its back.
  p.begin_path();
  p.move_to(3.6, 9.4);
  for (int k = 0; k < 4; ++k) {
    const double y0 = 8.6 - k * 1.6;
    p.line_to(2 - 0.2 * k, y0 - 0.4);
    p.line_to(3.4 + 0.1 * k, y0 - 1);
  }
  p.line_to(4.8, 3.4);
  p.close();
  p.fill(kGoldDark);
  // Body and head.
  p.begin_path();
  p.move_to(10.6, 12.4);
  p.cubic_to(8.4, 13, 5.6, 12.6, 4.2, 10.4);
  p.cubic_to(2.8, 8.2, 2.8, 4.6, 5.2, 2.2);
  p.line_to(7.8, 3.2);
  p.cubic_to(6.8, 4.8, 7, 6.4, 8.6, 7.6);
  p.cubic_to(10, 8.4, 11.4, 8.6, 11.8, 10.2);
  p.quad_to(11.9, 11.8, 10.6, 12.4);
  p.close();
  p.fill(gold);
  // The tail fan.
  p.begin_path();
  p.move_to(5.2, 2.4);
  p.quad_to(7.6, -0.2, 11.6, 0.4);
  p.quad_to(10.2, 1.4, 10.8, 3.6);
  p.quad_to(9, 2.6, 7.6, 3.4);
  p.close();
  p.fill(kGold);
  p.set_mode(Mode::Atop);
  for (int k = 0; k < 3; ++k) {
    p.arc(5.6 + k * 0.5, 9.6 - k * 2.2, 1.2, 190, 350);
    p.stroke(kGoldDark.with_alpha(0.6), 0.3);
  }
  p.ellipse(6.4, 6.4, 1.2, 3.2);
  p.fill(kCreamLight.with_alpha(0.35));
  for (const double a : {0.0, 0.9, 1.8}) {
    p.line(6.8, 2.6, 6.8 + 4.6 * std::cos(a * 0.4 - 0.3), 2.6 - 2.4 * std::sin(a * 0.4 + 0.2));
    p.stroke(kGoldDark.with_alpha(0.5), 0.25);
  }
  p.set_mode(Mode::Over);
  // Eye, mouth and the fin by the head.
  p.circle(9.7, 9.6, 0.75);
  p.fill(kNight);
  p.circle(9.9, 9.4, 0.25);
  p.fill(kCreamLight);
  p.line(11.8, 11, 10.8, 11.2);
  p.stroke(kNight, 0.4);
  p.begin_path();
  p.move_to(7.4, 10.6);
  p.quad_to(6, 11.8, 6.4, 13);
  p.quad_to(7.6, 12.4, 8.2, 11.2);
  p.close();
  p.fill(kGoldDark);
}

// --- what the stall unfolds into ---

// The right arm, hinged at the origin (3, 36): a steel lattice that swings up and slides out
// to full length over the 17 frames.
constexpr int kArmFrames = 17;
constexpr double kArmOx = 3, kArmOy = 36;

void paint_brazomenu(eng::Pixmap& target, double density, int frame) {
  Painter p(target, density);
  const double t = smoothstep(0, 1, progress(frame, kArmFrames));
  const double len = 14 + 20 * t;
  p.translate(kArmOx, kArmOy);
  p.rotate(6 + 52 * t);
  p.rounded_rect(0, -2.4, len, 4.8, 1.6);
  p.fill(Paint::linear(0, -2.4, 0, 2.4, kSteelLight, kSteel));
  p.set_mode(Mode::Atop);
  for (double x = 2; x + 3 < len; x += 4) {
    p.line(x, -1.6, x + 2, 1.6);
    p.line(x + 2, 1.6, x + 4, -1.6);
    p.stroke(kNight.with_alpha(0.55), 0.5);
  }
  p.rect(0, -2.4, len, 0.8);
  p.fill(kWarm.with_alpha(0.4));
  p.set_mode(Mode::Over);
  p.rounded_rect(len - 3, -2.9, 3.6, 5.8, 1.2);
  p.fill(kSun);
  bolt(p, 0, 0, 1.7, kBolt);
  bolt(p, len - 1.2, 0, 1, kBolt);
}

// The crane's head block, origin at its bottom centre (20, 14).
void paint_cabezal(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  p.rounded_rect(1, 2, 38, 12, 3);
  p.fill(Paint::linear(0, 2, 0, 14, kSteelLight, kSteel));
  p.rounded_rect(6, 0.4, 28, 3.4, 1.4);
  p.fill(Paint::linear(0, 0.4, 0, 3.8, kSteelLight, kNight));
  p.rect(1, 8, 38, 2.2);
  p.fill(kSun);
  p.circle(20, 6.4, 3);
  p.fill(kNight);
  p.circle(20, 6.4, 2);
  p.fill(Paint::radial(19.4, 5.8, 2, kCreamLight, kGlow));
  for (const double bx : {5.0, 35.0}) bolt(p, bx, 5.2, 0.9, kBolt);
  p.rect(1, 12.8, 38, 1.2);
  p.fill(kNight.with_alpha(0.5));
}

// The head's clamp jaws. The left one hangs from its top-right corner, the right one from its
// top-left, and they close on the arms' ends.
void jaw(Painter& p, double side) {
  p.save();
  p.translate(side < 0 ? 14 : 0, 0);
  p.scale(side, 1);
  p.begin_path();
  p.move_to(0, 0);
  p.line_to(9, 0);
  p.quad_to(13.4, 0.6, 13.4, 5);
  p.line_to(12, 17);
  p.quad_to(11.6, 19.4, 9.4, 19.4);
  p.line_to(6.8, 19.4);
  p.line_to(8.6, 7);
  p.quad_to(8.4, 4.4, 5, 4.4);
  p.line_to(0, 4.4);
  p.close();
  p.fill(Paint::linear(0, 0, 13, 0, kSteelLight, kSteel));
  p.rect(0, 1.4, 12, 1.4);
  p.fill(kSun);
  bolt(p, 10.4, 3.6, 1, kBolt);
  p.restore();
}

void paint_cabezaleng1(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  jaw(p, -1);
}

void paint_cabezaleng2(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  jaw(p, 1);
}

// A small red paper lantern hanging from its top centre (3.5, 0).
void paint_farolmenu(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  p.line(3.5, 0, 3.5, 2);
  p.stroke(kNight, 0.45);
  p.ellipse(3.5, 6.4, 5, 5);
  p.fill(Paint::radial(3.5, 5.4, 6, kGlow.with_alpha(0.35), kGlow.with_alpha(0)));
  p.rounded_rect(1.8, 1.8, 3.4, 1.2, 0.4);
  p.fill(kNight);
  p.ellipse(3.5, 6.4, 3.1, 3.6);
  p.fill(Paint::radial(3, 5.6, 3.8, kWarm, kSun));
  p.set_mode(Mode::Atop);
  for (const double dy : {-1.8, 0.0, 1.8}) {
    p.line(0, 6.4 + dy, 7, 6.4 + dy);
    p.stroke(darken(kSun, 0.3).with_alpha(0.5), 0.3);
  }
  p.set_mode(Mode::Over);
  p.rounded_rect(1.8, 9.8, 3.4, 1.1, 0.4);
  p.fill(kNight);
  p.line(3.5, 10.8, 3.5, 12.6);
  p.stroke(kSun, 0.5);
}

// The street the stall stands on, origin at the kerb's middle (140, 0); it runs off the sides
// of every title framing. The stall's light pools on it.
void paint_suelomenu(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  p.rect(0, 0, 280, 50);
  p.fill(Paint::linear(0, 0, 0, 50, kStone, kStoneDark));
  p.rect(0, 0, 280, 2.2);
  p.fill(Paint::linear(0, 0, 0, 2.2, kWoodPale, kStone));
  p.set_mode(Mode::Atop);
  for (int row = 0; row < 4; ++row) {
    const double y0 = 2.2 + row * 12;
    p.line(0, y0, 280, y0);
    p.stroke(kStoneDark.with_alpha(0.8), 0.5);
    for (double x = (row % 2) * 9; x < 280; x += 18) {
      p.line(x, y0, x, y0 + 12);
      p.stroke(kStoneDark.with_alpha(0.7), 0.5);
    }
  }
  p.ellipse(140, 2, 70, 14);
  p.fill(Paint::radial(140, 2, 70, kGlow.with_alpha(0.4), kGlow.with_alpha(0)));
  p.set_mode(Mode::Over);
}

// The title logo: a paper scroll between two rods, the name brushed on it, a red seal in the
// corner. Drawn at half size.
void paint_logo(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  p.rounded_rect(14, 14, 218, 102, 8);
  p.fill(kNight.with_alpha(0.25));
  p.begin_path();
  p.move_to(12, 10);
  p.quad_to(120, 4, 228, 10);
  p.line_to(228, 112);
  p.quad_to(120, 118, 12, 112);
  p.close();
  p.fill(Paint::linear(0, 8, 0, 116, kCreamLight, kCream));
  p.set_mode(Mode::Atop);
  for (int k = 0; k < 14; ++k) {
    const double fy = 14 + k * 7.3, fx = 20 + std::fmod(k * 37.0, 150);
    p.line(fx, fy, fx + 30 + std::fmod(k * 13.0, 40), fy + 1.5);
    p.stroke(kWarm.with_alpha(0.18), 0.6);
  }
  p.rect(12, 8, 216, 110);
  p.stroke(kWarm.with_alpha(0.5), 3);
  p.set_mode(Mode::Over);
  lettering(p, "YATAI", 118, 16, 46, 5, Paint::linear(0, 16, 0, 62, kInk, kNight), kCreamLight);
  lettering(p, "CRANE", 112, 70, 34, 5, Paint::linear(0, 70, 0, 104, kSun, kLacquerDark),
            kCreamLight);
  // The seal: a little claw in a red square.
  p.rounded_rect(196, 78, 22, 22, 2.5);
  p.fill(kLacquer);
  p.rounded_rect(198.5, 80.5, 17, 17, 1.5);
  p.stroke(kCreamLight, 1);
  p.line(207, 82.5, 207, 86.5);
  p.stroke(kCreamLight, 1.2);
  for (const double side : {-1.0, 1.0}) {
    p.begin_path();
    p.move_to(207 + side * 1.4, 87);
    p.cubic_to(207 + side * 6.5, 88, 207 + side * 6, 93, 207 + side * 1.8, 95);
    p.stroke(kCreamLight, 1.3);
  }
  // The rods the scroll hangs between.
  for (const double rx : {9.0, 231.0}) {
    p.rounded_rect(rx - 3.5, 2, 7, 120, 3.5);
    p.fill(Paint::linear(rx - 3.5, 0, rx + 3.5, 0, kWoodLight, kWoodDark));
    for (const double ry : {2.0, 115.0}) {
      p.rounded_rect(rx - 4.5, ry, 9, 7, 2.5);
      p.fill(Paint::linear(0, ry, 0, ry + 7, kGold, kGoldDark));
    }
  }
}

const SpriteDef kTitle[] = {
    // The closed stall, origin at its bottom centre, one frame per step of its idle cycle
    // (0..60). Its lantern hangs 43 left and 43 up, its pot steams 40 right and 32 up, like
    // the open stall it becomes.
    {"spr_yatai1", kStallFrames, kStallW, kStallH, kStallW / 2, kStallH, {}, paint_yatai1},
    // The roof's gantry (origin at its feet), its turntable base (bottom centre), the sign
    // (centred), the hook under the tie beam (top centre) and the claw ornament (its pivot).
    {"spr_puentemenu", 1, 52, 22, 26, 22, {}, paint_puentemenu, 8},
    {"spr_basemenu", 1, 20, 6, 10, 6, {}, paint_basemenu, 8},
    {"spr_tablamenu", 1, 56, 16, 28, 8, {}, paint_tablamenu, 8},
    {"spr_enganchemenu", 1, 6, 5, 3, 0, {}, paint_enganchemenu, 8},
    {"spr_ganchobase1", 1, 10, 10, 5, 0, {}, paint_ganchobase1, 8},
    // A ridge fish, centred: the stall's end pieces that fly off (menutran).
    {"spr_menutran", 1, 12, 13, 6, 6.5, {}, paint_menutran, 8},
    // The unfolding arm (the left one is it mirrored), origin at its hinge.
    {"spr_brazomenu", kArmFrames, 40, 40, kArmOx, kArmOy, {}, paint_brazomenu, 6},
    // The head block (bottom centre) and its two jaws (hung from their inner top corners).
    {"spr_cabezal", 1, 40, 14, 20, 14, {}, paint_cabezal, 8},
    {"spr_cabezaleng1", 1, 14, 20, 14, 0, {}, paint_cabezaleng1, 8},
    {"spr_cabezaleng2", 1, 14, 20, 0, 0, {}, paint_cabezaleng2, 8},
    {"spr_farolmenu", 1, 7, 13, 3.5, 0, {}, paint_farolmenu, 8},
    {"spr_suelomenu", 1, 280, 50, 140, 0, {}, paint_suelomenu},
    {"spr_logo", 1, 240, 124, 120, 62, {}, paint_logo},
};

}  // namespace

std::span<const SpriteDef> title_sprites() { return kTitle; }

}  // namespace art
