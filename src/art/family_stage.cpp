// family_stage.cpp -- the stage sprites: their rows of the sprite table and their painters.
// The crane's steel: a lattice mast under the stall, a jib of two trusses (the rear one in
// dark teal, the front one in steel) with its struts, machinery and counterweight. Lit warm
// from the sunset on the left; every piece is mostly solid, so it reads as a silhouette too.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/painter.hpp"
#include "art/shapes.hpp"
#include "art/sprites.hpp"

namespace art {

namespace {

constexpr Rgba kSteel{71, 78, 88}, kSteelLight{112, 120, 132}, kSteelDark{50, 56, 66};
constexpr Rgba kTeal{55, 76, 76}, kTealDark{38, 54, 56}, kNight{36, 46, 52};
constexpr Rgba kWarm{240, 177, 150}, kCream{240, 219, 192}, kCreamLight{255, 239, 204};
constexpr Rgba kAccent{246, 132, 114}, kSun{250, 90, 90};
constexpr Rgba kConcrete{176, 170, 158}, kConcreteDark{128, 124, 116};

// --- shared bits ---

constexpr BoltLook kBolt{kCream, 0.45, kTeal};

// A steel bar from (x0, y0) to (x1, y1), a lighter line down its sunlit side.
void bar(Painter& p, double x0, double y0, double x1, double y1, double w, Rgba c, Rgba lit) {
  p.line(x0, y0, x1, y1);
  p.stroke(c, w, Cap::Butt);
  const double len = std::hypot(x1 - x0, y1 - y0);
  if (len <= 0) return;
  // The light falls from the upper left.
  double nx = -(y1 - y0) / len, ny = (x1 - x0) / len;
  if (nx + ny > 0) {
    nx = -nx;
    ny = -ny;
  }
  const double off = w * 0.28;
  p.line(x0 + nx * off, y0 + ny * off, x1 + nx * off, y1 + ny * off);
  p.stroke(lit, w * 0.3, Cap::Butt);
}

// --- the jib ---

// Both trusses run along the whole jib; each piece paints its own stretch of them, so they
// meet seamlessly. Positions are in stage units, the image's top at y 136.
constexpr double kPanel = 15;  // the lacing repeats every 15 units along the jib

struct Truss {
  double top0, top1;  // the top chord's band
  double bot0, bot1;  // the bottom chord's band (the front one is the trolley's rail)
  double shift;       // the lacing's offset along the jib
  Rgba chord, chord_lit, lacing;
};
// The rear truss stands higher and a half panel along: it peeks out behind the front one.
constexpr Truss kFront{3, 6.2, 18.8, 22.3, 0, kSteel, kSteelLight, Rgba{63, 77, 82}};
constexpr Truss kRear{0.8, 3.4, 15.4, 18.2, 7.5, kTealDark, kTeal, kTealDark};

// The truss between stage x `from` and `to`, drawn in an image whose left edge is at x0.
void truss(Painter& p, double x0, double from, double to, const Truss& t) {
  const double top = (t.top0 + t.top1) / 2, bot = (t.bot0 + t.bot1) / 2;
  const double first = std::floor((from - t.shift) / kPanel) * kPanel + t.shift;
  // Warren lacing with a vertical at every node on the bottom chord; what reaches past the
  // image's edge is the next piece's.
  for (double gx = first; gx < to; gx += kPanel) {
    const double a = gx - x0, mid = a + kPanel / 2, b = a + kPanel;
    bar(p, a, bot, mid, top, 1.6, t.lacing, t.chord_lit);
    bar(p, mid, top, b, bot, 1.6, t.lacing, t.chord_lit);
    bar(p, a, top, a, bot, 1.1, t.lacing, t.lacing);
  }
  const double l = from - x0, w = to - from;
  p.rect(l, t.top0, w, t.top1 - t.top0);
  p.fill(Paint::linear(0, t.top0, 0, t.top1, t.chord_lit, t.chord));
  p.rect(l, t.bot0, w, t.bot1 - t.bot0);
  p.fill(Paint::linear(0, t.bot0, 0, t.bot1, t.chord_lit, t.chord));
  // The chords' lower edge in shadow, the rail's running face bright.
  p.rect(l, t.bot1 - 0.8, w, 0.8);
  p.fill(darken(t.chord, 0.3));
  p.rect(l, t.bot0, w, 0.6);
  p.fill(mix(t.chord_lit, kWarm, 0.35));
}

// The jib's tip: from x 60 the top chord slopes down to the bottom chord's end at x 22.
void tip(Painter& p, double x0, const Truss& t) {
  const double top = (t.top0 + t.top1) / 2, bot = (t.bot0 + t.bot1) / 2;
  const auto chord_y = [&](double x) {
    return top + (bot - top) * std::clamp((60 - x) / 38, 0.0, 1.0);
  };
  for (const double x : {30.0, 45.0}) {
    bar(p, x - x0, chord_y(x), x - x0, bot, 1.1, t.lacing, t.lacing);
    bar(p, x - x0, bot, x + 7.5 - x0, chord_y(x + 7.5), 1.6, t.lacing, t.chord_lit);
    bar(p, x + 7.5 - x0, chord_y(x + 7.5), x + 15 - x0, bot, 1.6, t.lacing, t.chord_lit);
  }
  bar(p, 60 - x0, top, 22 - x0, bot - 1, 3.2, t.chord, t.chord_lit);
  p.rect(22 - x0, t.bot0, 38, t.bot1 - t.bot0);
  p.fill(Paint::linear(0, t.bot0, 0, t.bot1, t.chord_lit, t.chord));
}

void paint_pieza1x(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  tip(p, 24, kRear);
  truss(p, 24, 60, 132, kRear);
}

void paint_pieza2x(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  truss(p, 132, 132, 240, kRear);
}

void paint_pieza3x(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  truss(p, 240, 240, 320, kRear);
}

// The tip with its nose cap, and an end stop on the rail that halts the trolley at x 46.
void paint_pieza5b(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  const double x0 = 18;
  tip(p, x0, kFront);
  p.rect(22 - x0, kFront.bot0, 38, 0.6);
  p.fill(mix(kFront.chord_lit, kWarm, 0.35));
  p.rounded_rect(0.5, 13.5, 6.5, 10, 2.5);
  p.fill(Paint::linear(0, 13.5, 0, 23.5, kSteelLight, kSteelDark));
  bolt(p, 3.8, 18.6, 1.2, kBolt);
  // The end stop: a buffer block in the crane's red with a rubber face.
  p.rounded_rect(40 - x0, 15, 6, 8.5, 1.5);
  p.fill(Paint::linear(0, 15, 0, 23.5, kAccent, kSun));
  p.rounded_rect(44.6 - x0, 16, 1.6, 6.5, 0.8);
  p.fill(kNight);
}

void paint_pieza1b(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  truss(p, 60, 60, 150, kFront);
}

void paint_pieza2b(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  truss(p, 150, 150, 222, kFront);
}

// The right span, ending in a cap the counterweight hangs from.
void paint_pieza3b(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  truss(p, 258, 258, 316, kFront);
  p.rounded_rect(314 - 258, 1.5, 5.5, 22, 2);
  p.fill(Paint::linear(314 - 258, 0, 320 - 258, 0, kSteelLight, kSteelDark));
  bolt(p, 316.8 - 258, 5, 1.1, kBolt);
  bolt(p, 316.8 - 258, 19.5, 1.1, kBolt);
}

// The clamp over the mast head: a bolted plate box round both chords, the sign's seat on top
// and a collar below where the struts meet.
void paint_piezacentrob(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  // Collar.
  p.rounded_rect(11, 28, 18, 13.5, 3);
  p.fill(Paint::linear(11, 0, 29, 0, kSteelLight, kSteelDark));
  p.rect(11, 35, 18, 1.6);
  p.fill(kTeal);
  // The sign's seat.
  p.rounded_rect(6, 0.5, 28, 5, 2);
  p.fill(Paint::linear(0, 0.5, 0, 5.5, kSteelLight, kSteel));
  // The plate box.
  p.rounded_rect(3, 4, 34, 28.5, 4);
  p.fill(Paint::linear(0, 4, 0, 32.5, mix(kSteelLight, kWarm, 0.2), kSteelDark));
  p.rounded_rect(8, 9, 24, 18.5, 2.5);
  p.fill(Paint::linear(0, 9, 0, 27.5, kTeal, kTealDark));
  p.rounded_rect(8, 16.5, 24, 3, 1);
  p.fill(kAccent);
  for (const double x : {5.8, 34.2})
    for (const double y : {7.0, 29.5}) bolt(p, x, y, 1.3, kBolt);
  bolt(p, 20, 13, 1.6, kBolt);
  p.rounded_rect(5, 5, 30, 1.2, 0.6);
  p.fill(kWarm.with_alpha(0.5));
}

// Concrete slabs in a steel frame, hung on two links.
void paint_sobrecarga(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  for (const double x : {6.0, 26.0}) {
    p.rounded_rect(x - 1.5, 0, 3, 9, 1.2);
    p.fill(Paint::linear(0, 0, 0, 9, kSteelLight, kSteelDark));
  }
  p.rounded_rect(1, 7, 30, 32, 3);
  p.fill(Paint::linear(1, 0, 31, 0, kSteelLight, kSteelDark));
  for (int i = 0; i < 3; ++i) {
    const double y = 9.5 + i * 9.6;
    p.rounded_rect(3.5, y, 25, 8.2, 1.6);
    p.fill(Paint::linear(0, y, 0, y + 8.2, kConcrete, kConcreteDark));
    p.rounded_rect(5, y + 1, 20, 1.2, 0.6);
    p.fill(kCreamLight.with_alpha(0.45));
  }
  // Warning paint across the middle slab.
  for (double x = 5; x + 6 <= 27.5; x += 6) {
    p.polygon({{x, 26.6}, {x + 3, 26.6}, {x + 6, 19.8}, {x + 3, 19.8}});
    p.fill(kAccent.with_alpha(0.6));
  }
}

// The festoon cable's fixed end: a clamp on the rail with an eye at (5, 7).
void paint_enganchex(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  p.rounded_rect(0.5, 0, 9, 4, 1.2);
  p.fill(Paint::linear(0, 0, 0, 4, kSteelLight, kSteelDark));
  p.rect(3.8, 3, 2.4, 3);
  p.fill(kSteelDark);
  p.circle(5, 7, 3.2);
  p.fill(Paint::radial(4.2, 6.2, 3.2, kSteelLight, kSteelDark));
  p.circle(5, 7, 1.5);
  p.fill(kNight);
}

// --- struts, joints and machinery ---

// A strut from its hinge (hx, hy) up to (tx, ty), with a lug at each end.
void strut(Painter& p, double hx, double hy, double tx, double ty) {
  bar(p, hx, hy, tx, ty, 3.6, kSteel, kSteelLight);
  p.line(hx + (tx - hx) * 0.2, hy + (ty - hy) * 0.2, hx + (tx - hx) * 0.8,
         hy + (ty - hy) * 0.8);
  p.stroke(kTeal, 1.2, Cap::Butt);
  for (const double k : {0.0, 1.0}) {
    const double x = hx + (tx - hx) * k, y = hy + (ty - hy) * k;
    p.circle(x, y, 2.6);
    p.fill(Paint::radial(x - 0.8, y - 0.8, 2.6, kSteelLight, kSteelDark));
  }
}

void paint_diago_left(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  strut(p, 22, 48, 2.5, 2.5);
}

void paint_diago_right(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  strut(p, 2, 48, 21.5, 2.5);
}

// A sheave with spokes, so its turning shows.
void paint_detalle(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  p.circle(4, 4, 3.8);
  p.fill(Paint::radial(3, 3, 3.8, kSteelLight, kSteelDark));
  for (int k = 0; k < 3; ++k) {
    const double a = k * std::numbers::pi / 3;
    p.line(4 - 2.8 * std::cos(a), 4 - 2.8 * std::sin(a), 4 + 2.8 * std::cos(a),
           4 + 2.8 * std::sin(a));
    p.stroke(kTealDark, 0.7);
  }
  p.circle(4, 4, 1.4);
  p.fill(kAccent);
  p.circle(4, 4, 0.6);
  p.fill(kNight);
}

// The hoist winch: a drum wound with cable beside its motor, on a base plate.
void paint_motor1(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  p.rounded_rect(0.5, 16.5, 29, 3.5, 1.2);
  p.fill(Paint::linear(0, 16.5, 0, 20, kSteel, kSteelDark));
  // Drum.
  p.rounded_rect(1.5, 4, 15, 13, 2.5);
  p.fill(Paint::linear(1.5, 0, 16.5, 0, kSteelLight, kSteelDark));
  p.set_mode(Mode::Atop);
  for (double y = 6; y < 16; y += 1.6) {
    p.line(1.5, y, 16.5, y + 0.6);
    p.stroke(kNight.with_alpha(0.55), 0.6);
  }
  p.set_mode(Mode::Over);
  for (const double x : {1.5, 16.5}) {
    p.rounded_rect(x - 1.2, 2.5, 2.4, 15, 1);
    p.fill(kSteelDark);
  }
  // Motor with fins and a red cap.
  p.rounded_rect(17.5, 6, 11.5, 11, 3);
  p.fill(Paint::linear(0, 6, 0, 17, mix(kSteelLight, kWarm, 0.2), kSteel));
  p.set_mode(Mode::Atop);
  for (double x = 19.5; x < 28; x += 2.2) {
    p.rect(x, 6, 0.8, 11);
    p.fill(kSteelDark.with_alpha(0.6));
  }
  p.set_mode(Mode::Over);
  p.rounded_rect(25.5, 8, 4, 7, 1.5);
  p.fill(Paint::linear(0, 8, 0, 15, kAccent, kSun));
  bolt(p, 9, 10.5, 1.4, kBolt);
}

// The slewing drive under the stall: a toothed ring with its gear motor.
void paint_motor2(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  p.rounded_rect(0.5, 2, 33, 7, 2);
  p.fill(Paint::linear(0, 2, 0, 9, kSteelLight, kSteelDark));
  p.set_mode(Mode::Atop);
  for (double x = 1.5; x < 33; x += 2.4) {
    p.rect(x, 6.5, 1.2, 2.5);
    p.fill(kNight.with_alpha(0.6));
  }
  p.set_mode(Mode::Over);
  p.rect(0.5, 4, 33, 1);
  p.fill(kWarm.with_alpha(0.45));
  p.rounded_rect(23, 7, 8, 7, 2);
  p.fill(Paint::linear(23, 0, 31, 0, kSteel, kSteelDark));
  p.rounded_rect(24.5, 8.5, 5, 2, 1);
  p.fill(kAccent);
}

// The mast's hydraulic pump.
void paint_motor3(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  p.rounded_rect(1, 3, 18, 13, 3.5);
  p.fill(Paint::linear(1, 0, 19, 0, kSteelLight, kSteelDark));
  p.circle(8, 9.5, 4.2);
  p.fill(Paint::radial(7, 8.5, 4.2, kSteel, kTealDark));
  bolt(p, 8, 9.5, 1.5, kBolt);
  p.rounded_rect(14, 1, 4, 4, 1.2);
  p.fill(kAccent);
  p.rounded_rect(2, 15, 16, 2.5, 1);
  p.fill(kSteelDark);
}

// The winch's exhaust stack, with a cap.
void paint_tubo1(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  p.rounded_rect(2.2, 3, 3.6, 19, 1.2);
  p.fill(Paint::linear(2.2, 0, 5.8, 0, kSteelLight, kSteelDark));
  p.rounded_rect(0.8, 0.5, 6.4, 3, 1);
  p.fill(Paint::linear(0, 0.5, 0, 3.5, kSteelLight, kSteel));
  p.rect(2.2, 9, 3.6, 1.4);
  p.fill(kAccent);
}

// A hose from the slewing drive down a mast chord, bending out and back.
void hose(Painter& p, double bend) {
  p.begin_path();
  p.move_to(6, 0.5);
  p.cubic_to(6 + bend, 14, 6 - bend, 28, 6, 43.5);
  p.stroke(kNight, 3.2);
  p.stroke(kTeal, 2.2);
  p.begin_path();
  p.move_to(5.4, 1);
  p.cubic_to(5.4 + bend, 14, 5.4 - bend, 28, 5.4, 43);
  p.stroke(kSteelLight.with_alpha(0.5), 0.6);
  for (const double y : {2.0, 42.0}) {
    p.rounded_rect(3.6, y - 1.5, 4.8, 3, 1);
    p.fill(kSteel);
  }
}

void paint_tubo2(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  hose(p, -4);
}

void paint_tubo3(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  hose(p, 4);
}

// A pipe across the mast from the pump, with a valve wheel.
void paint_tubo4(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  p.rounded_rect(0.5, 4, 29, 4, 1.5);
  p.fill(Paint::linear(0, 4, 0, 8, kSteelLight, kSteelDark));
  for (const double x : {4.0, 24.0}) {
    p.rounded_rect(x - 1.2, 3, 2.4, 6, 0.8);
    p.fill(kSteelDark);
  }
  p.circle(14, 4, 3.4);
  p.fill(kAccent);
  p.circle(14, 4, 2);
  p.fill(kSun);
  p.circle(14, 4, 0.8);
  p.fill(kNight);
}

// --- the mast ---

// A lattice section: two chords, a flange at each end and cross bracing, `shade` darkening it
// towards the ground.
void mast_section(eng::Pixmap& t, double d, double shade) {
  Painter p(t, d);
  const double w = 44, h = 80;
  const Rgba chord = darken(kSteel, shade), chord_lit = darken(kSteelLight, shade);
  const Rgba lacing = darken(mix(kSteel, kTeal, 0.6), shade);
  for (double y = 4; y < h - 4; y += 18) {
    bar(p, 8, y, 36, y + 18, 2, lacing, chord_lit);
    bar(p, 36, y, 8, y + 18, 2, lacing, chord_lit);
    bar(p, 8, y, 36, y, 1.4, lacing, lacing);
  }
  for (const double x : {5.0, 39.0}) {
    p.rect(x - 3, 0, 6, h);
    p.fill(Paint::linear(x - 3, 0, x + 3, 0, chord_lit, chord));
  }
  p.rect(2, 0, 1.2, h);
  p.fill(kWarm.with_alpha(0.35 * (1 - shade)));
  for (const double y : {0.0, h - 4}) {
    p.rounded_rect(0.5, y, w - 1, 4, 1.2);
    p.fill(Paint::linear(0, y, 0, y + 4, chord_lit, darken(kSteelDark, shade)));
    for (const double x : {5.0, 39.0}) bolt(p, x, y + 2, 0.9, kBolt);
  }
}

void paint_torre1(eng::Pixmap& t, double d, int) { mast_section(t, d, 0); }
void paint_torre2(eng::Pixmap& t, double d, int) { mast_section(t, d, 0.06); }
void paint_torre3(eng::Pixmap& t, double d, int) { mast_section(t, d, 0.12); }
void paint_torre4(eng::Pixmap& t, double d, int) { mast_section(t, d, 0.18); }

// The mast's foot on a concrete footing.
void paint_basetorre(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  p.polygon({{8, 7}, {64, 7}, {71.5, 22}, {0.5, 22}});
  p.fill(Paint::linear(0, 7, 0, 22, kConcrete, kConcreteDark));
  p.rect(8, 7, 56, 1.2);
  p.fill(kCreamLight.with_alpha(0.5));
  p.rounded_rect(12, 0.5, 48, 7.5, 2);
  p.fill(Paint::linear(0, 0.5, 0, 8, kSteelLight, kSteelDark));
  for (const double x : {17.0, 29.0, 43.0, 55.0}) bolt(p, x, 4.2, 1.2, kBolt);
}

// The crane as the play screen shows it (fondo places every piece at its top-left, or at the
// hinge or hub named below). The mast runs from under the stall (y 257) to the ground; the jib
// rides at y 136..160, its rail at y 156.5 carrying the claw's trolley from x 46 to 308.
const SpriteDef kStage[] = {
    // Mast sections, top to bottom, and its foot.
    {"spr_torre1", 1, 44, 80, 0, 0, {}, paint_torre1},
    {"spr_torre2", 1, 44, 80, 0, 0, {}, paint_torre2},
    {"spr_torre3", 1, 44, 80, 0, 0, {}, paint_torre3},
    {"spr_torre4", 1, 44, 80, 0, 0, {}, paint_torre4},
    {"spr_basetorre", 1, 72, 22, 0, 0, {}, paint_basetorre},
    // Hoses and pipes of the machinery.
    {"spr_tubo1", 1, 8, 22, 0, 0, {}, paint_tubo1},
    {"spr_tubo2", 1, 12, 44, 0, 0, {}, paint_tubo2},
    {"spr_tubo3", 1, 12, 44, 0, 0, {}, paint_tubo3},
    {"spr_tubo4", 1, 30, 12, 0, 0, {}, paint_tubo4},
    // Motors: the hoist winch over the stall, the slewing drive under it, the mast's pump.
    {"spr_motor1", 1, 30, 20, 0, 0, {}, paint_motor1},
    {"spr_motor2", 1, 34, 14, 0, 0, {}, paint_motor2},
    {"spr_motor3", 1, 20, 18, 0, 0, {}, paint_motor3},
    // The struts from the stall's roof up into the jib, origin at their hinge on the roof: 1
    // the outer left, 2 the inner left, 3 the inner right, 4 the outer right.
    {"spr_diago1", 1, 24, 50, 22, 48, {}, paint_diago_left},
    {"spr_diago2", 1, 24, 50, 2, 48, {}, paint_diago_right},
    {"spr_diago3", 1, 24, 50, 22, 48, {}, paint_diago_left},
    {"spr_diago4", 1, 24, 50, 2, 48, {}, paint_diago_right},
    // The jib's rear truss, left to right: tip side, mast side, counter side.
    {"spr_pieza1x", 1, 108, 24, 0, 0, {}, paint_pieza1x},
    {"spr_pieza2x", 1, 108, 24, 0, 0, {}, paint_pieza2x},
    {"spr_pieza3x", 1, 80, 24, 0, 0, {}, paint_pieza3x},
    // The clamp holding the fixed end of the claw's festoon cable, origin at its eye.
    {"spr_enganchex", 1, 10, 12, 5, 7, {}, paint_enganchex},
    // Counterweight slabs hanging at the jib's right end.
    {"spr_sobrecarga", 1, 32, 40, 0, 0, {}, paint_sobrecarga},
    // The jib's front truss, drawn over the stall and the sign: 5 the tip with its end stop,
    // 1 and 2 the working span, the clamp over the mast head, 3 the right span.
    {"spr_pieza5b", 1, 42, 24, 0, 0, {}, paint_pieza5b},
    {"spr_pieza1b", 1, 90, 24, 0, 0, {}, paint_pieza1b},
    {"spr_pieza2b", 1, 72, 24, 0, 0, {}, paint_pieza2b},
    {"spr_piezacentrob", 1, 40, 42, 0, 0, {}, paint_piezacentrob},
    {"spr_pieza3b", 1, 62, 24, 0, 0, {}, paint_pieza3b},
    // A joint's turning sheave, origin at its hub.
    {"spr_detalle", 1, 8, 8, 4, 4, {}, paint_detalle},
};

}  // namespace

std::span<const SpriteDef> stage_sprites() { return kStage; }

}  // namespace art
