// family_results.cpp -- the results sprites: their rows of the sprite table and their painters.
// The paper scrolls and their rollers (the results scroll, the order card, the order-finished
// scroll and its torn halves), the new-record stamp, the experience bar, the achievements
// banner, the rice medallion and the rank badges, the buttons and their icons, and the icons
// of the game-services screens. Labels that are part of an image come in English and Spanish,
// in a small rounded stroke lettering of our own.
#include <cmath>
#include <numbers>
#include <string_view>
#include <utility>

#include "art/lettering.hpp"
#include "art/painter.hpp"
#include "art/sprites.hpp"

namespace art {

namespace {

constexpr Rgba kPaper{255, 239, 204}, kPaperEdge{240, 219, 192}, kPaperShade{222, 196, 160};
constexpr Rgba kBrown{102, 92, 71}, kTeal{55, 76, 76}, kDeepTeal{36, 51, 51};
constexpr Rgba kRed{250, 90, 90}, kInk{214, 58, 58}, kWhite{255, 255, 255};
constexpr Rgba kWood{176, 116, 72}, kWoodDark{112, 70, 42}, kWoodLight{222, 170, 116};
constexpr Rgba kGold{255, 206, 92}, kGoldDark{204, 146, 40};

// --- shared pieces ---

// A repeatable scatter in [0, 1) for the paper fibres and the stamp's grain.
double scatter(int i, int salt) {
  unsigned h = (static_cast<unsigned>(i) * 2654435761u) ^ (static_cast<unsigned>(salt) * 40503u);
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return (h & 0xffffu) / 65536.0;
}

// Warm paper across the whole image, darker towards the side edges, with faint fibres that
// run across it so that it can be stretched or cut to any height.
void paper(Painter& p, double w, double h, int salt) {
  p.rect(0, 0, w, h);
  p.fill(Paint::linear(0, 0, w, 0,
                       {{0, kPaperShade}, {0.06, kPaperEdge}, {0.2, kPaper}, {0.8, kPaper},
                        {0.94, kPaperEdge}, {1, kPaperShade}}));
  const int fibres = static_cast<int>(w * h / 40);
  p.begin_path();
  for (int i = 0; i < fibres; ++i) {
    const double x = scatter(i, salt) * w, y = scatter(i, salt + 1) * h;
    p.move_to(x, y);
    p.line_to(x + 2 + 5 * scatter(i, salt + 2), y + scatter(i, salt + 3) - 0.5);
  }
  p.stroke(kBrown.with_alpha(0.08), 0.25);
}

// A rolled paper on a wooden rod, `w` by `h`, knobs of width `knob` at both ends.
void roller(Painter& p, double w, double h, double knob) {
  const double top = h * 0.15, bottom = h * 0.85;
  // The knobs: turned wood with lacquered red caps.
  for (const double x : {0.0, w - knob}) {
    p.rounded_rect(x, 0.5, knob, h - 1, knob * 0.4);
    p.fill(Paint::linear(0, 0.5, 0, h - 0.5, {{0, kWoodLight}, {0.45, kWood}, {1, kWoodDark}}));
    p.set_mode(Mode::Atop);
    const double cap = x == 0 ? 0 : w - knob * 0.45;
    p.rect(cap, 0, knob * 0.45, h);
    p.fill(kRed.with_alpha(0.85));
    p.set_mode(Mode::Over);
  }
  // The roll of paper, lit from above.
  p.rounded_rect(knob - 0.6, top, w - 2 * knob + 1.2, bottom - top, (bottom - top) * 0.45);
  p.fill(Paint::linear(0, top, 0, bottom,
                       {{0, kWhite}, {0.3, kPaper}, {0.75, kPaperEdge}, {1, kPaperShade}}));
  p.set_mode(Mode::Atop);
  // The paper's edge, wound round the rod.
  p.line(knob + 2, bottom - 0.6, w - knob - 2, bottom - 0.6);
  p.stroke(kBrown.with_alpha(0.35), 0.35);
  p.line(knob + 3, top + 1, w - knob - 3, top + 1);
  p.stroke(kWhite.with_alpha(0.7), 0.5);
  p.set_mode(Mode::Over);
  p.rounded_rect(knob - 0.6, top, w - 2 * knob + 1.2, bottom - top, (bottom - top) * 0.45);
  p.stroke(kBrown.with_alpha(0.5), 0.3);
}

// The soft shadow a roller casts on the paper below it: `w` wide, the roller's middle at cy.
// Layers that shrink inwards darken towards the middle of the shadow.
void roller_shadow(Painter& p, double w, double cy) {
  for (int i = 0; i < 8; ++i) {
    const double in = i * 0.7;
    p.rounded_rect(1 + in, cy - 1 + in * 0.6, w - 2 - 2 * in, 12 - in * 1.2, 5 - in * 0.5);
    p.fill(kDeepTeal.with_alpha(0.16));
  }
}

// A five-pointed star with rounded points.
void star(Painter& p, double cx, double cy, double r_out, double r_in) {
  p.begin_path();
  for (int i = 0; i < 10; ++i) {
    const double a = (90 + 36.0 * i) * std::numbers::pi / 180;
    const double r = i % 2 == 0 ? r_out : r_in;
    p.line_to(cx + r * std::cos(a), cy - r * std::sin(a));
  }
  p.close();
}

// Two small sprigs of leaves curling up both sides of a badge, along a circle of radius r.
void sprigs(Painter& p, double cx, double cy, double r, Rgba colour) {
  for (const double side : {-1.0, 1.0}) {
    for (int i = 0; i < 3; ++i) {
      const double deg = 225 - 30.0 * i;  // from low on the side upwards
      const double a = deg * std::numbers::pi / 180;
      p.save();
      p.translate(cx + side * r * std::cos(a), cy - r * std::sin(a));
      p.rotate(side * deg);  // along the circle
      p.ellipse(0, 0, 1.3, 2.6);
      p.fill(colour);
      p.restore();
    }
  }
}

// A round button face with a darker rim below it; `down` moves the face onto its shadow.
void round_button(Painter& p, double cx, double cy, double r, bool down) {
  if (!down) {
    p.circle(cx, cy + 3, r);
    p.fill(kDeepTeal);
  }
  const double y = cy + (down ? 2.5 : 0);
  p.circle(cx, y, r);
  p.fill(Paint::linear(0, y - r, 0, y + r, kWhite, kPaperEdge));
  p.circle(cx, y, r - 0.6);
  p.stroke(kPaperShade, 1.2);
}

// A circular arrow going round anticlockwise: play again.
void again_icon(Painter& p, double cx, double cy, double r, double width, Rgba colour) {
  constexpr double kHead = 70;  // degrees: where the arrow's head sits on the circle
  p.begin_path();
  p.arc(cx, cy, r, kHead, kHead - 290);
  p.stroke(colour, width);
  const double a = kHead * std::numbers::pi / 180;
  const double px = cx + r * std::cos(a), py = cy - r * std::sin(a);
  const double dx = -std::sin(a), dy = -std::cos(a);  // the anticlockwise way along the circle
  const double nx = -dy, ny = dx;
  const double tip = 0.7 * r, back = 0.3 * r, half = 0.6 * r;
  p.polygon({{px + dx * tip, py + dy * tip},
             {px - dx * back + nx * half, py - dy * back + ny * half},
             {px - dx * back - nx * half, py - dy * back - ny * half}});
  p.fill(colour);
}

// --- painters ---

void paint_papel2(eng::Pixmap& t, double density, int) {
  Painter p(t, density);
  const double w = t.w / density, h = t.h / density;
  paper(p, w, h, 11);
  // A ruled border, like a menu card.
  p.rounded_rect(4, 7, w - 8, h - 14, 2);
  p.stroke(kBrown.with_alpha(0.22), 0.5);
  p.rounded_rect(5.5, 8.5, w - 11, h - 17, 1.5);
  p.stroke(kRed.with_alpha(0.25), 0.3);
}

void paint_papel(eng::Pixmap& t, double density, int) {
  Painter p(t, density);
  paper(p, t.w / density, t.h / density, 23);
}

void paint_pergamino(eng::Pixmap& t, double density, int) {
  Painter p(t, density);
  roller(p, t.w / density, t.h / density, 4);
}

void paint_sombra_pergamino(eng::Pixmap& t, double density, int) {
  Painter p(t, density);
  roller_shadow(p, t.w / density, 5);
}

// A small hanging scroll with lines of an order on it: the order's own picture.
void small_scroll(Painter& p, double cx, double cy) {
  p.rect(cx - 9, cy - 8, 18, 16);
  p.fill(Paint::linear(cx - 9, 0, cx + 9, 0, {{0, kPaperEdge}, {0.3, kPaper}, {1, kPaperEdge}}));
  for (int i = 0; i < 3; ++i) {
    p.line(cx - 5, cy - 3.5 + 3.2 * i, cx + (i == 2 ? 1 : 5), cy - 3.5 + 3.2 * i);
    p.stroke(kTeal, 1.1);
  }
  p.circle(cx + 4.5, cy + 5, 1.4);
  p.fill(kRed);
  for (const double ry : {cy - 9, cy + 9}) {
    p.rounded_rect(cx - 12, ry - 2, 24, 4, 2);
    p.fill(Paint::linear(0, ry - 2, 0, ry + 2, kWoodLight, kWoodDark));
  }
}

void paint_pergaminop(eng::Pixmap& t, double density, int) {
  Painter p(t, density);
  small_scroll(p, t.w / density / 2, t.h / density / 2);
}

void paint_pergaminoroto(eng::Pixmap& t, double density, int) {
  Painter p(t, density);
  const double w = t.w / density, h = t.h / density;
  // The left half of the small scroll, torn along a ragged line near the right edge.
  small_scroll(p, w - 1, h / 2);
  p.set_mode(Mode::Erase);
  p.begin_path();
  p.move_to(w + 1, -1);
  double x = w - 1.5;
  for (int i = 0; i <= 8; ++i) {
    p.line_to(x + (i % 2 == 0 ? -1.2 : 0.6), -1 + (h + 2) * i / 8.0);
  }
  p.line_to(w + 1, h + 1);
  p.close();
  p.fill(kWhite);
  p.set_mode(Mode::Over);
}

void paint_pergamino2(eng::Pixmap& t, double density, int) {
  Painter p(t, density);
  roller(p, t.w / density, t.h / density, 4);
}

void paint_sombra_pergamino2(eng::Pixmap& t, double density, int) {
  Painter p(t, density);
  roller_shadow(p, t.w / density, 5);
}

void paint_marco_res(eng::Pixmap& t, double density, int) {
  Painter p(t, density);
  const double w = t.w / density, h = t.h / density;
  // A red ink stamp, set down a little askew, its ink grainy where the paper showed through.
  p.translate(w / 2, h / 2);
  p.rotate(8);
  p.rounded_rect(-24, -14, 48, 28, 5);
  p.stroke(kInk, 2.4);
  p.rounded_rect(-20.5, -10.5, 41, 21, 3);
  p.stroke(kInk, 0.8);
  word(p, "RECORD", 0, -6.5, 7, kInk);
  p.begin_path();
  p.move_to(-14, 5.5);
  p.line_to(-4.5, 5.5);
  p.move_to(4.5, 5.5);
  p.line_to(14, 5.5);
  p.stroke(kInk, 0.9);
  star(p, 0, 5.5, 3, 1.3);
  p.fill(kInk);
  p.set_mode(Mode::Erase);
  p.begin_path();
  for (int i = 0; i < 90; ++i) {
    p.arc(-25 + 50 * scatter(i, 5), -15 + 30 * scatter(i, 6), 0.25 + 0.5 * scatter(i, 7), 0, 360);
    p.close();
  }
  p.fill(kWhite.with_alpha(0.55));
  p.set_mode(Mode::Over);
}

// Frame 1, behind: the bar's dark well. Frame 0, in front: its bamboo frame with the window
// cut out, a glass glint and a tick for every tenth of a level.
void paint_marco_exp(eng::Pixmap& t, double density, int frame) {
  Painter p(t, density);
  const double w = t.w / density, h = t.h / density;
  const double wl = 3.5, wr = w - 4.5, wt = 5, wb = h - 7;  // the window the bar fills
  if (frame == 1) {
    p.rounded_rect(wl - 0.5, wt - 0.5, wr - wl + 1, wb - wt + 1, 3);
    p.fill(Paint::linear(wl, 0, wr, 0, kDeepTeal, kTeal));
    return;
  }
  p.rounded_rect(0.5, 0.5, w - 1, h - 1, 5);
  p.fill(Paint::linear(0, 0, w, 0, {{0, kWoodDark}, {0.3, kWoodLight}, {0.7, kWood}, {1, kWoodDark}}));
  p.set_mode(Mode::Atop);
  for (double y = 22; y < h - 10; y += 36) {  // bamboo nodes
    p.rect(0, y, w, 1.4);
    p.fill(kWoodDark.with_alpha(0.7));
    p.rect(0, y + 1.4, w, 0.6);
    p.fill(kWoodLight.with_alpha(0.8));
  }
  p.set_mode(Mode::Erase);
  p.rounded_rect(wl, wt, wr - wl, wb - wt, 3);
  p.fill(kWhite);
  p.set_mode(Mode::Over);
  for (int i = 1; i < 10; ++i) {
    const double y = wb - (wb - wt) * i / 10;
    p.line(wr - (i == 5 ? 6 : 3.5), y, wr, y);
    p.stroke(kPaper.with_alpha(0.55), 0.6, Cap::Butt);
  }
  p.rounded_rect(wl + 2, wt + 3, 2.2, wb - wt - 6, 1.1);
  p.fill(kWhite.with_alpha(0.22));
  p.rounded_rect(wl, wt, wr - wl, wb - wt, 3);
  p.stroke(kDeepTeal.with_alpha(0.6), 0.6);
}

// A shop banner on a rod: frames 0/1 achievements in English, 2/3 in Spanish, 4/5 the
// leaderboards in English, 6/7 in Spanish; each odd frame is the pressed one.
void paint_marco_des1(eng::Pixmap& t, double density, int frame) {
  Painter p(t, density);
  const double w = t.w / density, h = t.h / density;
  constexpr std::string_view kLabels[] = {"ACHIEVEMENTS", "LOGROS", "LEADERBOARDS", "MARCADORES"};
  const bool leaderboards = frame >= 4;
  const bool down = frame % 2 == 1;
  const double dy = down ? 2 : 0;
  const Rgba cloth = down ? kDeepTeal : kTeal;
  // The cloth, with a notched hem.
  p.begin_path();
  p.move_to(3, 3 + dy);
  p.line_to(w - 3, 3 + dy);
  p.line_to(w - 3, h - 1);
  p.line_to(w / 2, h - 7);
  p.line_to(3, h - 1);
  p.close();
  p.fill(cloth);
  p.set_mode(Mode::Atop);
  p.rect(0, 0, w, 20 + dy);
  p.fill(kRed);
  p.set_mode(Mode::Over);
  p.begin_path();
  p.move_to(5.5, 22 + dy);
  p.line_to(5.5, h - 6);
  p.move_to(w - 5.5, 22 + dy);
  p.line_to(w - 5.5, h - 6);
  p.stroke(kPaper.with_alpha(0.35), 0.5);
  // The icon on the red band: a cup for the achievements, a podium for the leaderboards.
  const double cx = w / 2, iy = 12 + dy;
  if (leaderboards) {
    for (const auto& [x, top] : {std::pair{-5.5, 1.0}, std::pair{0.0, -2.5}, std::pair{5.5, 2.5}}) {
      p.rect(cx + x - 2.4, iy + top, 4.8, 5.5 - top);
      p.fill(kPaper);
    }
  } else {
    p.begin_path();
    p.move_to(cx - 5, iy - 4.5);
    p.line_to(cx + 5, iy - 4.5);
    p.quad_to(cx + 5, iy + 1.5, cx, iy + 1.8);
    p.quad_to(cx - 5, iy + 1.5, cx - 5, iy - 4.5);
    p.close();
    p.fill(kGold);
    p.rect(cx - 0.9, iy + 1.5, 1.8, 2.5);
    p.fill(kGold);
    p.rounded_rect(cx - 3.5, iy + 3.6, 7, 1.8, 0.6);
    p.fill(kGold);
    p.begin_path();
    p.arc(cx - 5, iy - 2.2, 2, 90, 270);
    p.move_to(cx + 5, iy - 0.2);
    p.arc(cx + 5, iy - 2.2, 2, -90, 90);
    p.stroke(kGold, 0.8);
  }
  column(p, kLabels[frame / 2], cx, 26 + dy, h - 12, 7.5, down ? kGold : kPaper);
  // The rod it hangs from.
  p.rounded_rect(0.5, 0.5, w - 1, 4, 2);
  p.fill(Paint::linear(0, 0.5, 0, 4.5, kWoodLight, kWoodDark));
}

// A rice ball: the level medallion. Frame 1 glows, for the level-up pulse.
void paint_arroz1(eng::Pixmap& t, double density, int frame) {
  Painter p(t, density);
  const double w = t.w / density;
  const double cx = w / 2;
  auto shape = [&](double grow) {
    p.begin_path();
    p.move_to(cx, 2 - grow);
    p.quad_to(cx + 5 + grow, 2 - grow, cx + 13 + grow, 20);
    p.quad_to(cx + 16 + grow, 28 + grow, cx, 28 + grow);
    p.quad_to(cx - 16 - grow, 28 + grow, cx - 13 - grow, 20);
    p.quad_to(cx - 5 - grow, 2 - grow, cx, 2 - grow);
    p.close();
  };
  if (frame == 1) {
    shape(1.6);
    p.fill(kGold);
  }
  shape(0);
  p.fill(Paint::radial(cx - 3, 10, 20, kWhite, {236, 230, 214}));
  p.set_mode(Mode::Atop);
  for (int i = 0; i < 26; ++i) {  // grains
    p.save();
    p.translate(cx - 13 + 26 * scatter(i, 31), 4 + 24 * scatter(i, 32));
    p.rotate(180 * scatter(i, 33));
    p.ellipse(0, 0, 1.3, 0.6);
    p.fill(Rgba{214, 206, 186}.with_alpha(0.5));
    p.restore();
  }
  p.rect(cx - 6, 23, 12, 7);  // the nori band
  p.fill(kDeepTeal);
  p.set_mode(Mode::Over);
  shape(0);
  p.stroke(frame == 1 ? kGoldDark : Rgba{196, 184, 160}, 0.7);
}

// The rank badges: bronze, silver and gold stars, and the numbered rosette for every cycle
// past the fourth (the game writes the number on it).
void paint_star(eng::Pixmap& t, double density, int frame) {
  Painter p(t, density);
  const double cx = t.w / density / 2, cy = 11;
  if (frame == 3) {
    sprigs(p, cx, cy + 1, 11.5, kGold);
    p.circle(cx, cy, 10);
    p.fill(kGoldDark);
    p.circle(cx, cy, 8.6);
    p.fill(Paint::radial(cx - 2, cy - 3, 10, kTeal, kDeepTeal));
    return;
  }
  const Rgba light[] = {{234, 168, 110}, {240, 244, 246}, {255, 226, 120}};
  const Rgba dark[] = {{166, 100, 54}, {150, 160, 172}, {214, 150, 36}};
  if (frame > 0) sprigs(p, cx, cy + 1, 11.5, dark[frame]);
  star(p, cx, cy + 0.6, 10.5, 4.8);
  p.fill(Paint::linear(0, cy - 10, 0, cy + 10, light[frame], dark[frame]));
  star(p, cx, cy + 0.6, 10.5, 4.8);
  p.stroke(darken(dark[frame], 0.25), 0.8);
  star(p, cx, cy + 0.6, 4.5, 2.1);
  p.fill(kWhite.with_alpha(0.45));
}

// The results buttons' icons: 0 play again, 1 back to the title (a little stall), 2 share, 3
// install.
void paint_sprite165(eng::Pixmap& t, double density, int frame) {
  Painter p(t, density);
  const double c = t.w / density / 2;
  if (frame == 0) {
    again_icon(p, c, c, 6, 2.4, kRed);
    return;
  }
  if (frame == 2) {  // share: three linked dots
    p.begin_path();
    p.move_to(c + 5, c - 5);
    p.line_to(c - 5, c);
    p.line_to(c + 5, c + 5);
    p.stroke(kTeal, 1.8);
    for (const eng::Vec2 d : {eng::Vec2{c + 5, c - 5}, eng::Vec2{c - 5, c}, eng::Vec2{c + 5, c + 5}}) {
      p.circle(d.x, d.y, 3);
      p.fill(kRed);
    }
    return;
  }
  if (frame == 3) {  // install: an arrow down into a tray
    p.begin_path();
    p.move_to(c, c - 8);
    p.line_to(c, c + 2);
    p.move_to(c - 4.5, c - 2.5);
    p.line_to(c, c + 2.5);
    p.line_to(c + 4.5, c - 2.5);
    p.stroke(kRed, 2.4);
    p.begin_path();
    p.move_to(c - 7, c + 3);
    p.line_to(c - 7, c + 7);
    p.line_to(c + 7, c + 7);
    p.line_to(c + 7, c + 3);
    p.stroke(kTeal, 2);
    return;
  }
  p.begin_path();
  p.move_to(c - 8, c - 1);
  p.line_to(c - 5, c - 7);
  p.line_to(c + 5, c - 7);
  p.line_to(c + 8, c - 1);
  p.close();
  p.fill(kRed);
  p.rect(c - 6, c - 1, 12, 8);
  p.fill(kTeal);
  p.rect(c - 2, c + 2, 4, 5);
  p.fill(kPaper);
}

// The pause page's restart button: 0 English, 1 held, 2 Spanish, 3 held.
void paint_restart(eng::Pixmap& t, double density, int frame) {
  Painter p(t, density);
  const double w = t.w / density, h = t.h / density;
  const bool down = frame % 2 == 1;
  const double dy = down ? 2.5 : 0;
  if (!down) {
    p.rounded_rect(1, 4, w - 2, h - 5, 8);
    p.fill(kDeepTeal);
  }
  p.rounded_rect(1, 1 + dy, w - 2, h - 5, 8);
  p.fill(Paint::linear(0, 1 + dy, 0, h - 4 + dy, kWhite, kPaperEdge));
  again_icon(p, 20, 13.5 + dy, 6.5, 2.6, kRed);
  word(p, frame < 2 ? "RESTART" : "REINICIAR", w / 2 + 9, 7.5 + dy, 11, kTeal);
}

// The round buttons of the menus and tutorial: 0 back, 2 yes, 4 no; each odd frame held.
void paint_exit(eng::Pixmap& t, double density, int frame) {
  Painter p(t, density);
  const double cx = 16, cy = 16;
  const bool down = frame % 2 == 1;
  round_button(p, cx, cy, 14.5, down);
  const double y = cy + (down ? 2.5 : 0);
  p.begin_path();
  switch (frame / 2) {
    case 0:  // back: an arrow pointing left
      p.move_to(cx + 7, y);
      p.line_to(cx - 6, y);
      p.move_to(cx - 1, y - 5.5);
      p.line_to(cx - 6.5, y);
      p.line_to(cx - 1, y + 5.5);
      p.stroke(kTeal, 3);
      break;
    case 1:  // yes: a tick
      p.move_to(cx - 7, y + 0.5);
      p.line_to(cx - 2, y + 5.5);
      p.line_to(cx + 7.5, y - 5.5);
      p.stroke(kTeal, 3.2);
      break;
    default:  // no: a cross
      p.move_to(cx - 5.5, y - 5.5);
      p.line_to(cx + 5.5, y + 5.5);
      p.move_to(cx + 5.5, y - 5.5);
      p.line_to(cx - 5.5, y + 5.5);
      p.stroke(kRed, 3.2);
      break;
  }
}

// An achievement's mark on the services screen: 0 locked (a padlock), 1 unlocked (a medal).
void paint_logro(eng::Pixmap& t, double density, int frame) {
  Painter p(t, density);
  const double c = t.w / density / 2;
  if (frame == 0) {
    p.begin_path();
    p.arc(c, c - 2.5, 4.2, 180, 0);
    p.stroke(kDeepTeal, 2);
    p.rounded_rect(c - 6.5, c - 2.5, 13, 10.5, 2);
    p.fill(kDeepTeal);
    p.circle(c, c + 1.8, 1.6);
    p.fill(kTeal);
    p.rect(c - 0.6, c + 2, 1.2, 3);
    p.fill(kTeal);
    return;
  }
  p.polygon({{c - 6, c - 10}, {c - 1, c - 10}, {c + 2, c - 2}, {c - 3, c - 2}});
  p.fill(kRed);
  p.polygon({{c + 6, c - 10}, {c + 1, c - 10}, {c - 2, c - 2}, {c + 3, c - 2}});
  p.fill(darken(kRed, 0.15));
  p.circle(c, c + 3, 7);
  p.fill(Paint::linear(0, c - 4, 0, c + 10, kGold, kGoldDark));
  star(p, c, c + 3.3, 4.6, 2.1);
  p.fill(kWhite.with_alpha(0.8));
}

const SpriteDef kResults[] = {
    // The results scroll: the paper, drawn at twice its size between two rollers that open
    // 212 units apart, and the rollers' shadows, which fall towards the paper.
    {"spr_papel2", 1, 64, 108, 32, 54, {}, paint_papel2, 8},
    {"spr_pergamino2", 1, 72, 10, 36, 5, {}, paint_pergamino2, 8},
    {"spr_sombra_pergamino2", 1, 72, 18, 36, 5, {}, paint_sombra_pergamino2, 8},
    // The order card: a paper 112 wide, tall enough for the longest card stretched before it
    // rolls up, its roll (also the falling announcement scroll, at twice its size) and the
    // roll's shadow.
    {"spr_papel", 1, 112, 400, 0, 0, {}, paint_papel, 3},
    {"spr_pergamino", 1, 60, 10, 30, 5, {}, paint_pergamino, 8},
    {"spr_sombra_pergamino", 1, 60, 18, 30, 5, {}, paint_sombra_pergamino, 8},
    // The order-finished scroll and the left half of its torn picture (the tear at the
    // origin; the right half is it mirrored).
    {"spr_pergaminop", 1, 30, 22, 15, 11, {}, paint_pergaminop},
    {"spr_pergaminoroto", 1, 16, 22, 15, 11, {}, paint_pergaminoroto},
    // The new-record stamp.
    {"spr_marco_res", 1, 56, 40, 28, 20, {}, paint_marco_res},
    // The experience bar's frame, centred: the bar fills x -13..12 and y -71..69 from here.
    {"spr_marco_exp", 2, 33, 152, 16.5, 76, {}, paint_marco_exp},
    // The achievements and leaderboards banner, hanging from the middle of its rod.
    {"spr_marco_des1", 8, 34, 170, 17, 0, {}, paint_marco_des1},
    // The level medallion, centred; the rank badge stands on its bottom centre and carries
    // its number 11 units above it.
    {"spr_arroz1", 2, 34, 30, 17, 15, {}, paint_arroz1},
    {"spr_star", 4, 30, 22, 15, 22, {}, paint_star},
    // Buttons and icons.
    {"sprite165", 4, 20, 20, 10, 10, {}, paint_sprite165},
    {"spr_restart", 4, 150, 32, 75, 16, {}, paint_restart},
    {"spr_exit", 6, 34, 36, 0, 0, {}, paint_exit},
    {"spr_logro", 2, 22, 22, 11, 11, {}, paint_logro},
};

}  // namespace

std::span<const SpriteDef> results_sprites() { return kResults; }

}  // namespace art
