// family_stall.cpp -- the stall sprites: their rows of the sprite table and their painters.
// The food stall on top of the crane, in warm woods under a dark roof with split curtains and
// a steaming pot; its shiba; the paper lanterns, their glows, the hearts and the lamp sign.
#include <array>
#include <cmath>
#include <numbers>

#include "art/painter.hpp"
#include "art/sprites.hpp"

namespace art {

namespace {

constexpr Rgba kWoodLight{206, 146, 96}, kWood{170, 110, 70}, kWoodDark{112, 70, 50};
constexpr Rgba kRoof{92, 60, 50}, kRoofDark{66, 44, 40}, kInterior{78, 52, 44};
constexpr Rgba kNoren{178, 64, 56}, kNorenDark{136, 46, 44};
constexpr Rgba kCream{240, 219, 192}, kCreamLight{255, 239, 204};
constexpr Rgba kSteel{71, 78, 88}, kSteelLight{112, 120, 132};
constexpr Rgba kNight{36, 46, 52}, kSun{250, 90, 90}, kBrass{214, 170, 98};
constexpr Rgba kFur{222, 146, 78}, kFurDark{186, 108, 56}, kFurLight{252, 236, 212};
constexpr Rgba kInk{44, 34, 34};

constexpr double kTau = 2 * std::numbers::pi;

// --- the stall ---

// The awning lifts a little late in each cycle; the lantern hanging from it follows.
double awning_lift(int frame) {
  if (frame >= 20 && frame < 28) return -2;
  if (frame >= 18 && frame < 30) return -1;
  return 0;
}

// Steam over the pot's mouth at (98, 33): three wisps rising and fading, a cycle apart.
void steam(Painter& p, int frame) {
  for (int k = 0; k < 3; ++k) {
    const double t = std::fmod(frame / 31.0 + k / 3.0, 1.0);
    const double y = 32 - 20 * t;
    const double x = 98 + 2.2 * std::sin(kTau * (t + k * 0.3)) + 3 * t;
    const double r = 2 + 3 * t;
    const double a = 0.65 * std::sin(std::numbers::pi * t);
    p.ellipse(x, y, r, r * 0.75);
    p.fill(Paint::radial(x, y, r, kCreamLight.with_alpha(a), kCreamLight.with_alpha(0)));
  }
}

void roof(Painter& p, double lift) {
  p.save();
  p.translate(0, lift);
  // The curtains, with a gap for the shiba and the pot's corner left open for its steam.
  for (const double x : {12.0, 31.5, 66.0}) {
    p.rounded_rect(x, 19, 18.5, 11.5, 1.2);
    p.fill(Paint::linear(0, 19, 0, 30.5, kNoren, kNorenDark));
    p.circle(x + 9.25, 25, 2.6);
    p.stroke(kCream.with_alpha(0.85), 0.8);
  }
  // The beam the curtains and the lantern hang from.
  p.rounded_rect(1, 17, 114, 4.5, 1.5);
  p.fill(Paint::linear(0, 17, 0, 21.5, kWood, kWoodDark));
  p.circle(10, 21.6, 1);
  p.stroke(kBrass, 0.6);
  // The roof: a sloping face of boards over a ridge, eaves curling up at both ends.
  p.begin_path();
  p.move_to(0, 11.5);
  p.quad_to(6, 16, 16, 16);
  p.line_to(100, 16);
  p.quad_to(110, 16, 116, 11.5);
  p.quad_to(108, 9, 100, 5.5);
  p.line_to(16, 5.5);
  p.quad_to(8, 9, 0, 11.5);
  p.close();
  p.fill(Paint::linear(0, 5.5, 0, 16, kRoof, kRoofDark));
  p.set_mode(Mode::Atop);
  for (double x = 10; x < 108; x += 6) {
    p.line(x, 5.5, x + (x - 58) * 0.08, 16);
    p.stroke(kRoofDark.with_alpha(0.8), 0.5);
  }
  p.rect(0, 14.6, 116, 1.4);
  p.fill(kCream.with_alpha(0.55));
  p.set_mode(Mode::Over);
  p.rounded_rect(8, 4, 100, 2.8, 1.4);
  p.fill(Paint::linear(0, 4, 0, 6.8, kWoodLight, kWood));
  p.restore();
}

void paint_yatai2(eng::Pixmap& t, double d, int frame) {
  Painter p(t, d);
  // The stall is open behind its counter, where the shiba sits.
  // Posts at both ends.
  for (const double x : {4.0, 107.0}) {
    p.rect(x, 10, 5, 34);
    p.fill(Paint::linear(x, 0, x + 5, 0, kWood, kWoodDark));
  }
  // The pot on the counter, its mouth at (98, 33).
  p.rounded_rect(89, 33.5, 18, 8.5, 3);
  p.fill(Paint::linear(89, 0, 107, 0, kSteelLight, kSteel));
  p.rounded_rect(88, 32, 20, 2.4, 1.2);
  p.fill(kSteelLight);
  p.ellipse(98, 33, 8.4, 1);
  p.fill(kNight);
  steam(p, frame);
  roof(p, awning_lift(frame));
  // The counter: its top board and a planked front.
  p.rect(6, 44, 104, 20);
  p.fill(Paint::linear(0, 44, 0, 64, kWood, kWoodDark));
  p.set_mode(Mode::Atop);
  for (double x = 14; x < 110; x += 8) {
    p.rect(x, 44, 0.7, 20);
    p.fill(kWoodDark.with_alpha(0.7));
  }
  p.rect(6, 58.5, 104, 5.5);
  p.fill(darken(kWoodDark, 0.3));
  p.set_mode(Mode::Over);
  // A cloth banner across the front with a fish drawn on it.
  p.rounded_rect(34, 47, 48, 9, 2);
  p.fill(kCream);
  p.begin_path();
  p.move_to(48, 51.5);
  p.quad_to(56, 47.5, 63, 51.5);
  p.quad_to(56, 55.5, 48, 51.5);
  p.close();
  p.fill(kNoren);
  p.polygon({{63, 51.5}, {68, 48.8}, {68, 54.2}});
  p.fill(kNoren);
  p.circle(51.5, 51, 0.7);
  p.fill(kCream);
  // Bowls and a bottle at the counter's ends.
  for (const double x : {16.0, 25.0}) {
    p.begin_path();
    p.arc(x, 37, 3.6, 180, 360);
    p.close();
    p.fill(Paint::linear(0, 37, 0, 40.6, kCreamLight, kCream));
    p.rect(x - 3.6, 36.6, 7.2, 1);
    p.fill(kNoren);
  }
  p.rounded_rect(78, 31.5, 3.6, 9, 1.4);
  p.fill(Paint::linear(78, 0, 81.6, 0, kSteelLight, kNight));
  p.rounded_rect(79, 29.5, 1.6, 2.5, 0.6);
  p.fill(kNoren);
  p.rounded_rect(2, 40.5, 112, 4, 1.5);
  p.fill(Paint::linear(0, 40.5, 0, 44.5, kWoodLight, kWood));
  p.rect(4, 41, 108, 0.8);
  p.fill(kCreamLight.with_alpha(0.5));
}

// --- the shiba ---

// Frame 0 sits upright; 1 is startled (eyes wide, ears up, tail straight); 2 braces (eyes
// squeezed shut, ears back) and is drawn tilted when the crane throws it about.
void paint_shiba(eng::Pixmap& t, double d, int frame) {
  Painter p(t, d);
  const bool startled = frame == 1, bracing = frame == 2;
  // Tail: a curl over the back, straight up when startled.
  p.begin_path();
  if (startled) {
    p.move_to(13, 14);
    p.quad_to(16.5, 9, 15.5, 4);
  } else {
    p.move_to(13, 14);
    p.cubic_to(16.6, 13, 16.6, 7.5, 14, 8.2);
  }
  p.stroke(kFurDark, 3.2);
  p.stroke(kFur, 2);
  // Body and front legs.
  p.ellipse(9, 15, 6, 5.5);
  p.fill(Paint::linear(0, 9, 0, 20, kFur, kFurDark));
  p.ellipse(9, 14, 3, 4);
  p.fill(kFurLight);
  for (const double x : {6.6, 11.4}) {
    p.rounded_rect(x - 1.3, 15, 2.6, 5, 1.2);
    p.fill(kFurLight);
  }
  // Ears.
  const double ear = bracing ? 1.8 : startled ? -0.2 : 0;
  for (const double side : {-1.0, 1.0}) {
    const double bx = 9 + side * 3.6;
    p.polygon({{bx - side * 1.8, 3.4}, {bx + side * (1.6 + (bracing ? 1.2 : 0)), 0.4 + ear},
               {bx + side * 2.2, 4.4}});
    p.fill(kFur);
    p.polygon({{bx - side * 0.6, 3.2}, {bx + side * (1.4 + (bracing ? 0.8 : 0)), 1.6 + ear},
               {bx + side * 1.5, 3.9}});
    p.fill(kFurLight.with_alpha(0.8));
  }
  // Head with its pale cheeks and muzzle.
  p.ellipse(9, 6.8, 5.2, 4.4);
  p.fill(Paint::linear(0, 2.4, 0, 11, kFur, kFurDark));
  p.ellipse(9, 8.8, 3.6, 2.4);
  p.fill(kFurLight);
  for (const double x : {6.3, 11.7}) {
    p.circle(x, 4.8, 0.55);
    p.fill(kFurLight);
  }
  // Face.
  if (bracing) {
    for (const double side : {-1.0, 1.0}) {
      p.begin_path();
      p.move_to(9 + side * 1.3, 6.2);
      p.line_to(9 + side * 2.6, 5.6);
      p.line_to(9 + side * 1.3, 5.0);
      p.stroke(kInk, 0.6);
    }
  } else {
    const double r = startled ? 1.05 : 0.75;
    for (const double x : {7, 11}) {
      if (startled) {
        p.circle(x, 5.8, r + 0.35);
        p.fill(kCreamLight);
      }
      p.circle(x, 5.8, r);
      p.fill(kInk);
      p.circle(x - 0.25, 5.5, 0.25);
      p.fill(kCreamLight);
    }
  }
  p.ellipse(9, 7.7, 0.9, 0.65);
  p.fill(kInk);
  if (startled) {
    p.ellipse(9, 9.7, 0.8, 0.9);
    p.fill(kInk);
  } else {
    p.begin_path();
    p.move_to(7.9, 8.9);
    p.quad_to(9, 9.9, 10.1, 8.9);
    p.stroke(kInk, 0.45);
  }
}

// --- the lanterns ---

// The picture: a cord down to (5.5, 9), then the lamp, 11 x 18, with a lacquered cap at each
// end and a ribbed paper body between.
struct LanternLight {
  Rgba inner, paper, rim;
  double flicker;  // how much the flame's brightness wavers
};

// The flame's waver over the 11 frames, 0..1.
constexpr std::array<double, 11> kFlicker = {0, .6, .25, .9, .4, 1, .3, .75, .1, .85, .5};

void lantern(eng::Pixmap& t, double d, int frame, const LanternLight& l, bool lit) {
  Painter p(t, d);
  p.line(5.5, 0, 5.5, 10);
  p.stroke(kNight, 0.8);
  const double waver = l.flicker * kFlicker[static_cast<size_t>(frame) % kFlicker.size()];
  const Rgba inner = mix(l.inner, l.paper, waver);
  p.rounded_rect(0.5, 11, 10, 15, 4.5);
  p.fill(Paint::radial(5.5, 18, 7.5, {{0, inner}, {0.55, mix(inner, l.paper, 0.5)},
                                      {1, l.rim}}));
  p.set_mode(Mode::Atop);
  for (const double y : {14.6, 18.2, 21.8}) {
    p.rect(0, y, 11, 0.55);
    p.fill(darken(l.rim, 0.3).with_alpha(lit ? 0.45 : 0.7));
  }
  // A family crest on the paper, and the light's bloom.
  p.circle(5.5, 18.5, 2.4);
  p.stroke(darken(l.rim, 0.2).with_alpha(0.55), 0.7);
  if (lit) {
    p.ellipse(5.5, 18, 3.2, 4.5);
    p.fill(Paint::radial(5.5, 18, 4.5, kCreamLight.with_alpha(0.6 - 0.3 * waver),
                         kCreamLight.with_alpha(0)));
  }
  p.set_mode(Mode::Over);
  for (const double y : {9.0, 24.6}) {
    p.rounded_rect(3, y, 5, 3, 1);
    p.fill(Paint::linear(0, y, 0, y + 3, kSteelLight, kNight));
  }
}

constexpr LanternLight kFull{{255, 246, 220}, {246, 132, 114}, {204, 84, 70}, 0.15};
constexpr LanternLight kTwo{{255, 214, 164}, {230, 108, 86}, {180, 70, 60}, 0.3};
constexpr LanternLight kOne{{246, 170, 118}, {200, 80, 66}, {140, 52, 50}, 0.6};
constexpr LanternLight kUnlit{{150, 100, 92}, {128, 80, 74}, {96, 58, 56}, 0};

void paint_farol(eng::Pixmap& t, double d, int f) { lantern(t, d, f, kFull, true); }
void paint_farol2(eng::Pixmap& t, double d, int f) { lantern(t, d, f, kTwo, true); }
void paint_farol3(eng::Pixmap& t, double d, int f) { lantern(t, d, f, kOne, true); }
void paint_farol4(eng::Pixmap& t, double d, int f) { lantern(t, d, f, kUnlit, false); }

void paint_farol5(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  p.circle(8, 8, 8);
  p.fill(Paint::radial(8, 8, 8, {{0, kCreamLight.with_alpha(0.75)},
                                 {0.4, kCreamLight.with_alpha(0.3)},
                                 {1, kCreamLight.with_alpha(0)}}));
}

void paint_farolhalo(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  p.circle(32, 32, 32);
  p.fill(Paint::radial(32, 32, 32, {{0, Rgba{255, 232, 190, 0.45}},
                                    {0.3, Rgba{255, 214, 170, 0.3}},
                                    {0.65, Rgba{250, 180, 140, 0.1}},
                                    {1, Rgba{250, 180, 140, 0}}}));
}

// --- hearts and the sign ---

// A heart filling 13 x 12, drawn as two lobes over a point, `grow` units fatter all round.
void heart(Painter& p, double grow, const Paint& paint) {
  for (const double x : {3.7, 9.3}) {
    p.circle(x, 4.2, 3.1 + grow);
    p.fill(paint);
  }
  p.polygon({{0.75 - grow, 5.3}, {12.25 + grow, 5.3}, {6.5, 11.3 + grow}});
  p.fill(paint);
}

void paint_corazon(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  heart(p, 0.6, darken(kSun, 0.45));
  heart(p, 0, Paint::linear(0, 1, 0, 11, Rgba{255, 128, 116}, Rgba{214, 62, 66}));
  p.ellipse(4, 3.4, 1.6, 1.1);
  p.fill(kCreamLight.with_alpha(0.8));
}

// A wooden board with three dark sockets for the charge lamps, centred at x 14, 28 and 42.
void paint_tabla(eng::Pixmap& t, double d, int) {
  Painter p(t, d);
  p.rounded_rect(0.5, 1.5, 55, 24.5, 3.5);
  p.fill(Paint::linear(0, 1.5, 0, 26, kWood, kWoodDark));
  p.rounded_rect(2.5, 3.5, 51, 20.5, 2.5);
  p.fill(Paint::linear(0, 3.5, 0, 24, kWoodLight, kWood));
  p.set_mode(Mode::Atop);
  for (const double y : {8.0, 13.5, 19.0}) {
    p.begin_path();
    p.move_to(2.5, y);
    p.quad_to(28, y + 1.2, 53.5, y - 0.6);
    p.stroke(kWoodDark.with_alpha(0.35), 0.5);
  }
  p.set_mode(Mode::Over);
  for (const double x : {14.0, 28.0, 42.0}) {
    p.rounded_rect(x - 6.8, 3.2, 13.6, 19.6, 4.5);
    p.fill(kBrass);
    p.rounded_rect(x - 6, 4, 12, 18, 4);
    p.fill(Paint::linear(0, 4, 0, 22, kInk, kInterior));
  }
  for (const double x : {21.0, 35.0}) {
    p.circle(x, 13, 1.2);
    p.fill(kCream);
  }
  p.rounded_rect(3, 2.2, 50, 1, 0.5);
  p.fill(kCreamLight.with_alpha(0.45));
}

const SpriteDef kStall[] = {
    // The open stall, origin at its bottom centre; 31 frames of its awning and steam cycle. The
    // lantern hangs under the awning 48 units left of the origin and 42 up; the steam pot's
    // mouth is 40 right and 31 up; the shiba sits on the counter 22 up.
    {"spr_yatai2", 31, 116, 64, 58, 64, {}, paint_yatai2},
    // The shiba, origin at its bottom centre: 0 upright, 1 startled, 2 bracing.
    {"spr_shiba", 3, 18, 20, 9, 20, {}, paint_shiba},
    // Paper lanterns hanging from the top centre: the cord is the top 9 units, the lamp the 11 x
    // 18 below it. Full, two-life and one-life light, 11 frames of flicker each; unlit.
    {"spr_farol", 11, 11, 27, 5.5, 0, {}, paint_farol},
    {"spr_farol2", 11, 11, 27, 5.5, 0, {}, paint_farol2},
    {"spr_farol3", 11, 11, 27, 5.5, 0, {}, paint_farol3},
    {"spr_farol4", 1, 11, 27, 5.5, 0, {}, paint_farol4},
    // Glows centred on their origins: a charge lamp's small one, the lantern's big soft one.
    {"spr_farol5", 1, 16, 16, 8, 8, {}, paint_farol5},
    {"spr_farolhalo", 1, 64, 64, 32, 32, {}, paint_farolhalo},
    // A life, centred.
    {"spr_corazon", 1, 13, 12, 6.5, 6, {}, paint_corazon},
    // The sign of the three charge lamps (centred at x 14, 28 and 42 of it, y 13), centred on
    // the middle lamp.
    {"spr_tabla", 1, 56, 27, 28, 13, {}, paint_tabla},
};

}  // namespace

std::span<const SpriteDef> stall_sprites() { return kStall; }

}  // namespace art
