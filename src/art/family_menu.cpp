// family_menu.cpp -- the menu sprites: their rows of the sprite table and their painters.
// The pause icon, the title's two gears, the round sound and music toggles, the language
// board (labelled ENGLISH / ESPAÑOL), the tutorial tab, the caution tiles of the leave
// confirmation, the tutorials' arrow and accent mark, and the options page's opener and its
// switches (vibration, less motion, the toppings' marks). Warm wood and paper throughout.
#include <cmath>
#include <numbers>

#include "art/lettering.hpp"
#include "art/marks.hpp"
#include "art/painter.hpp"
#include "art/sprites.hpp"

namespace art {

namespace {

constexpr Rgba kPaper{255, 239, 204}, kPaperEdge{240, 219, 192}, kPaperShade{222, 196, 160};
constexpr Rgba kTeal{55, 76, 76}, kDeepTeal{36, 51, 51}, kRed{250, 90, 90};
constexpr Rgba kWood{176, 116, 72}, kWoodDark{112, 70, 42}, kWoodLight{222, 170, 116};
constexpr Rgba kTapeYellow{246, 196, 84}, kWhite{255, 255, 255};

// A held control sinks by this much onto its shadow.
constexpr double kSink = 2.5;

bool held(int frame) { return frame % 2 == 1; }

// --- shared pieces ---

// A round paper button on its teal shadow; returns the face's centre y.
double round_button(Painter& p, double cx, double cy, double r, bool down) {
  if (!down) {
    p.circle(cx, cy + 3, r);
    p.fill(kDeepTeal);
  }
  const double y = cy + (down ? kSink : 0);
  p.circle(cx, y, r);
  p.fill(Paint::linear(0, y - r, 0, y + r, kWhite, kPaperEdge));
  p.circle(cx, y, r - 0.6);
  p.stroke(kPaperShade, 1.2);
  return y;
}

// A plank with wood grain: a rounded box with a light top edge and a few darker streaks.
void plank(Painter& p, double x, double y, double w, double h, double r) {
  p.rounded_rect(x, y, w, h, r);
  p.fill(Paint::linear(0, y, 0, y + h, kWoodLight, kWood));
  p.set_mode(Mode::Atop);
  for (int i = 1; i < 4; ++i) {
    const double gy = y + h * i / 4;
    p.begin_path();
    p.move_to(x, gy);
    p.quad_to(x + w / 2, gy + (i % 2 ? 1.2 : -1.2), x + w, gy);
    p.stroke(kWoodDark.with_alpha(0.25), 0.6);
  }
  p.set_mode(Mode::Over);
  p.rounded_rect(x, y, w, h, r);
  p.stroke(kWoodDark, 1.1);
}

// A red cross over an icon: switched off.
void off_cross(Painter& p, double cx, double cy, double r) {
  p.begin_path();
  p.move_to(cx - r, cy - r);
  p.line_to(cx + r, cy + r);
  p.move_to(cx + r, cy - r);
  p.line_to(cx - r, cy + r);
  p.stroke(kRed, 3);
}

// --- painters ---

// Two bars on a small paper disc: the pause button in the view's top-right corner.
void paint_pausa(eng::Pixmap& t, double density, int) {
  Painter p(t, density);
  p.circle(11, 12, 10);
  p.fill(kDeepTeal.with_alpha(0.6));
  p.circle(11, 11, 10);
  p.fill(Paint::linear(0, 1, 0, 21, kPaper, kPaperEdge));
  p.circle(11, 11, 9.4);
  p.stroke(kTeal, 1.2);
  p.rounded_rect(7, 6, 2.8, 10, 1);
  p.fill(kTeal);
  p.rounded_rect(12.2, 6, 2.8, 10, 1);
  p.fill(kTeal);
}

// A wooden gear, 26 x 26; frame 1 pressed (darker, sunk). `profile` puts a little head and
// shoulders on its hub instead of a plain axle.
void paint_gear(eng::Pixmap& t, double density, int frame, bool profile) {
  Painter p(t, density);
  const bool down = held(frame);
  const double cx = 13, cy = 13 + (down ? 1 : 0);
  constexpr int kTeeth = 8;
  constexpr double kOuter = 12.5, kInner = 9.8;
  p.begin_path();
  for (int i = 0; i < kTeeth * 4; ++i) {
    // Each tooth: rise, top, fall, gap, as four corners around the circle.
    const double a = (i + 0.5) * std::numbers::pi * 2 / (kTeeth * 4);
    const double r = (i % 4 == 1 || i % 4 == 2) ? kOuter : kInner;
    p.line_to(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  p.close();
  const Rgba face = down ? kWoodDark : kWood;
  p.fill(Paint::radial(cx, cy - 3, kOuter, down ? kWood : kWoodLight, face));
  p.stroke(kWoodDark, 1);
  p.circle(cx, cy, 6.5);
  p.fill(down ? kPaperShade : kPaper);
  p.circle(cx, cy, 6.5);
  p.stroke(kWoodDark, 0.9);
  if (profile) {
    p.circle(cx, cy - 1.6, 2);
    p.fill(kTeal);
    p.begin_path();
    p.arc(cx, cy + 4.2, 3.6, 180, 0);
    p.close();
    p.fill(kTeal);
  } else {
    p.circle(cx, cy, 2.2);
    p.fill(kTeal);
  }
}
void paint_gear2(eng::Pixmap& t, double density, int frame) {
  paint_gear(t, density, frame, false);
}
void paint_gear21(eng::Pixmap& t, double density, int frame) {
  paint_gear(t, density, frame, true);
}

// The sound toggle: a speaker with its waves. Frames 0 on, 1 on held, 2 off, 3 off held.
void paint_sonido2(eng::Pixmap& t, double density, int frame) {
  Painter p(t, density);
  const double y = round_button(p, 23, 21, 19, held(frame));
  p.polygon({{12, y - 4}, {17, y - 4}, {23, y - 10}, {23, y + 10}, {17, y + 4}, {12, y + 4}});
  p.fill(kTeal);
  if (frame < 2) {
    for (const double r : {5.0, 9.5}) {
      p.begin_path();
      p.arc(24, y, r, 45, -45);
      p.stroke(kTeal, 2.2);
    }
  } else {
    off_cross(p, 31, y, 4.5);
  }
}

// The music toggle: a pair of quavers. Frames as the sound toggle.
void paint_music(eng::Pixmap& t, double density, int frame) {
  Painter p(t, density);
  const double y = round_button(p, 23, 21, 19, held(frame));
  for (const double x : {16.5, 28.5}) {
    p.ellipse(x, y + 6, 3.6, 2.8);
    p.fill(kTeal);
    p.rect(x + 2.4, y - 8, 1.6, 14);
    p.fill(kTeal);
  }
  p.polygon({{18.9, y - 8}, {32.5, y - 11}, {32.5, y - 7}, {18.9, y - 4}});
  p.fill(kTeal);
  if (frame >= 2) off_cross(p, 23, y, 11);
}

// The language board, standing whole just inside the right edge of the view (a board cut by
// the edge reads as one running off the screen): the current language's name between two
// switch arrows, on paper framed in wood. Frames 0 English, 1 held, 2 Spanish, 3 held. The
// origin is its top-right corner, 21 units above its hanger.
void paint_idiomas1(eng::Pixmap& t, double density, int frame) {
  Painter p(t, density);
  const double w = t.w / density, h = t.h / density;
  const double dy = held(frame) ? kSink : 0;
  const double left = 6, right = w - 3;  // the board's edges, inside the picture
  if (!held(frame)) {
    p.rounded_rect(left, 8, right - left, h - 12, 8);
    p.fill(kDeepTeal.with_alpha(0.8));
  }
  plank(p, left, 5 + dy, right - left, h - 12, 8);
  p.rounded_rect(left + 6, 11 + dy, right - left - 12, h - 24, 6);
  p.fill(Paint::linear(0, 11 + dy, 0, h - 13 + dy, kWhite, kPaperEdge));
  const double mid = (left + right) / 2;
  // A speech bubble above the word: what the switch is about.
  p.rounded_rect(mid - 9, 16 + dy, 18, 12, 4);
  p.fill(kTeal);
  p.polygon({{mid - 3, 27 + dy}, {mid + 2, 27 + dy}, {mid - 4, 32 + dy}});
  p.fill(kTeal);
  for (int i = -1; i <= 1; ++i) {
    p.circle(mid + 4.5 * i, 22 + dy, 1.3);
    p.fill(kPaper);
  }
  word(p, frame < 2 ? "ENGLISH" : "ESPA~OL", mid, 42 + dy, 12, kTeal);
  // Switch arrows either side of the word.
  for (const double side : {-1.0, 1.0}) {
    const double ax = mid + side * 52;
    p.polygon({{ax + side * 5, 48 + dy}, {ax - side * 2, 43 + dy}, {ax - side * 2, 53 + dy}});
    p.fill(kRed);
  }
  // Two dots under the word: which of the two languages is on.
  for (int i = 0; i < 2; ++i) {
    p.circle(mid - 5 + 10 * i, 64 + dy, 2.2);
    p.fill(i == frame / 2 ? kRed : kPaperShade);
  }
}

// The tutorial tab, standing whole just inside the left edge of the view: a claw holding a
// piece, the word TUTORIAL (the same in both languages) and a replay arrow. Frames 0, 1 held.
// The origin is on its left edge, 17 units down.
void paint_tuto(eng::Pixmap& t, double density, int frame) {
  Painter p(t, density);
  const double w = t.w / density, h = t.h / density;
  const double dy = held(frame) ? kSink : 0;
  const double left = 3, right = w - 3;
  if (!held(frame)) {
    p.rounded_rect(left, 5, right - left, h - 6, 8);
    p.fill(kDeepTeal.with_alpha(0.8));
  }
  plank(p, left, 2 + dy, right - left, h - 6, 8);
  p.rounded_rect(left + 5, 7 + dy, right - left - 10, h - 16, 5);
  p.fill(Paint::linear(0, 7 + dy, 0, h - 9 + dy, kWhite, kPaperEdge));
  // The claw: a cable, a head and two jaws around a rice piece.
  const double cx = 21, top = 9 + dy;
  p.begin_path();
  p.move_to(cx, top);
  p.line_to(cx, top + 5);
  p.stroke(kTeal, 1.4);
  p.rounded_rect(cx - 6, top + 5, 12, 4, 1.5);
  p.fill(kTeal);
  p.rounded_rect(cx - 5.5, top + 11, 11, 6, 2);
  p.fill(kWhite);
  p.rounded_rect(cx - 5.5, top + 11, 11, 6, 2);
  p.stroke(kPaperShade, 0.8);
  for (const double side : {-1.0, 1.0}) {
    p.begin_path();
    p.move_to(cx + side * 5, top + 9);
    p.quad_to(cx + side * 9, top + 13, cx + side * 6.5, top + 18);
    p.stroke(kTeal, 1.8);
  }
  word(p, "TUTORIAL", 72, 12 + dy, 10, kTeal);
  // The replay arrow: round, anticlockwise, with its head.
  const double rx = 123, ry = 17 + dy, r = 7;
  p.begin_path();
  p.arc(rx, ry, r, 70, -220);
  p.stroke(kRed, 2.6);
  const double a = 70 * std::numbers::pi / 180;
  const double px = rx + r * std::cos(a), py = ry - r * std::sin(a);
  p.polygon({{px - 4.5, py - 1}, {px + 2.5, py - 4}, {px + 2.5, py + 3}});
  p.fill(kRed);
}

// The options button, mirroring the back button in the view's top-right corner: three sliders.
// Frames 0, 1 held. The origin is its top-right corner.
void paint_mas(eng::Pixmap& t, double density, int frame) {
  Painter p(t, density);
  const double y = round_button(p, 17, 16, 14.5, held(frame));
  const double knobs[] = {-3.5, 3.5, -1};
  for (int i = 0; i < 3; ++i) {
    const double ly = y - 6 + 6 * i;
    p.line(9.5, ly, 24.5, ly);
    p.stroke(kTeal, 2);
    p.circle(17 + knobs[i] * 1.4, ly, 2.6);
    p.fill(kPaper);
    p.circle(17 + knobs[i] * 1.4, ly, 2.6);
    p.stroke(kTeal, 1.6);
  }
}

// The vibration toggle: a phone between two pairs of shaking lines. Frames as the sound toggle.
void paint_vibrar(eng::Pixmap& t, double density, int frame) {
  Painter p(t, density);
  const double y = round_button(p, 23, 21, 19, held(frame));
  p.rounded_rect(17.5, y - 10, 11, 20, 2.5);
  p.fill(kTeal);
  p.rounded_rect(19.5, y - 7.5, 7, 13, 1);
  p.fill(kPaper);
  for (const double side : {-1.0, 1.0}) {
    for (const double d : {9.0, 13.0}) {
      p.begin_path();
      p.move_to(23 + side * d, y - 5);
      p.line_to(23 + side * (d + 1.5), y - 1.7);
      p.line_to(23 + side * (d - 0.5), y + 1.7);
      p.line_to(23 + side * d, y + 5);
      p.stroke(kTeal, 1.5);
    }
  }
  if (frame >= 2) off_cross(p, 23, y, 11);
}

// The less-motion toggle: a shaking picture frame, still when on. Frames 0 on (still), 1 on
// held, 2 off (shaking), 3 off held.
void paint_movimiento(eng::Pixmap& t, double density, int frame) {
  Painter p(t, density);
  const double y = round_button(p, 23, 21, 19, held(frame));
  const bool still = frame < 2;
  p.rounded_rect(15, y - 8, 16, 14, 2);
  p.stroke(kTeal, 2);
  p.polygon({{17, y + 4}, {21.5, y - 2}, {24.5, y + 1.5}, {26.5, y - 0.5}, {29, y + 4}});
  p.fill(kTeal);
  if (!still) {
    for (const double side : {-1.0, 1.0}) {
      p.begin_path();
      p.arc(23, y - 1, 12, side > 0 ? 30 : 150, side > 0 ? -30 : 210);
      p.stroke(kRed, 1.8);
    }
  }
}

// The marks toggle: a piece bearing a star, its mark. Frames as the sound toggle.
void paint_marcas(eng::Pixmap& t, double density, int frame) {
  Painter p(t, density);
  const double y = round_button(p, 23, 21, 19, held(frame));
  p.rounded_rect(11, y - 6, 24, 13, 4);
  p.fill(Rgba{247, 140, 92});
  p.rounded_rect(11, y - 6, 24, 13, 4);
  p.stroke(kTeal, 1.2);
  paint_mark(p, 7, 23, y + 0.5, 5.5);
  if (frame >= 2) off_cross(p, 23, y, 11);
}

// A caution tile, 18 x 18: teal stripes at 45 degrees on yellow, seamless both ways.
void paint_caution2(eng::Pixmap& t, double density, int) {
  Painter p(t, density);
  const double s = t.w / density;
  p.rect(0, 0, s, s);
  p.fill(kTapeYellow);
  p.set_mode(Mode::Atop);
  const double pitch = s / 2, band = pitch / 2;
  for (double x = -s; x < 2 * s; x += pitch) {
    p.polygon({{x, s}, {x + s, 0}, {x + s + band, 0}, {x + band, s}});
    p.fill(kDeepTeal);
  }
  p.set_mode(Mode::Over);
}

// The tutorials' pointer: an arrow pointing right with its tip on the origin. Frames 0
// cream, 1 red.
void paint_flecha(eng::Pixmap& t, double density, int frame) {
  Painter p(t, density);
  const double w = t.w / density, h = t.h / density, m = h / 2;
  const eng::Vec2 shape[] = {{1, m - 2.5}, {w - 8, m - 2.5}, {w - 8, 1}, {w - 1, m},
                             {w - 8, h - 1}, {w - 8, m + 2.5}, {1, m + 2.5}};
  p.polygon(shape);
  p.fill(frame == 1 ? kRed : kPaper);
  p.polygon(shape);
  p.stroke(kDeepTeal, 1);
}

// The accent written over a Spanish vowel: an acute stroke, white so that the text colour
// tints it. Frames 0..2 grow for the texts' sizes.
void paint_g(eng::Pixmap& t, double density, int frame) {
  Painter p(t, density);
  const double w = t.w / density, h = t.h / density;
  const double k = 0.7 + 0.15 * frame;
  p.begin_path();
  p.move_to(w / 2 - 1.4 * k, h / 2 + 1.6 * k);
  p.line_to(w / 2 + 1.4 * k, h / 2 - 1.6 * k);
  p.stroke(kWhite, 1.1 * k);
}

constexpr SpriteDef kMenu[] = {
    // The pause icon, centred.
    {"spr_pausa", 1, 22, 22, 11, 11, {}, paint_pausa},
    // The title's gears, drawn with their top-left corner at the anchor.
    {"spr_gear2", 2, 26, 26, 0, 0, {}, paint_gear2},
    {"spr_gear21", 2, 26, 26, 0, 0, {}, paint_gear21},
    // The toggles, centred on their touch zones (47 x 46).
    {"spr_sonido2", 4, 46, 46, 23, 23, {}, paint_sonido2},
    {"spr_music", 4, 46, 46, 23, 23, {}, paint_music},
    // The language board fills its zone: 144 wide from the view's right edge, 87 tall.
    {"spr_idiomas1", 4, 144, 87, 144, 21, {}, paint_idiomas1},
    // The tutorial tab fills its zone: 144 wide from the view's left edge, 38 tall.
    {"spr_tuto", 2, 144, 38, 0, 17, {}, paint_tuto},
    {"spr_caution2", 1, 18, 18, 9, 9, {}, paint_caution2},
    {"spr_flecha", 2, 16, 12, 16, 6, {}, paint_flecha, 6},
    {"spr_g", 3, 5, 5, 2.5, 2.5, {}, paint_g, 8},
    // The options page's opener (the back button's size, its origin top-right) and switches
    // (centred on their touch zones, as the sound toggle).
    {"spr_mas", 2, 34, 36, 34, 0, {}, paint_mas},
    {"spr_vibrar", 4, 46, 46, 23, 23, {}, paint_vibrar},
    {"spr_movimiento", 4, 46, 46, 23, 23, {}, paint_movimiento},
    {"spr_marcas", 4, 46, 46, 23, 23, {}, paint_marcas},
};

}  // namespace

std::span<const SpriteDef> menu_sprites() { return kMenu; }

}  // namespace art
