// family_orders.cpp -- the orders sprites: their rows of the sprite table and their painters.
// The order icon (a tied paper slip with a sushi on it), the exclamation mark of a due order
// and of the idle warning, the card's close button, the slot frame of a missing order piece
// and the extra-points badge. The card's paper and rolls are the results family's scrolls.
#include <cmath>
#include <numbers>

#include "art/painter.hpp"
#include "art/sprites.hpp"

namespace art {

namespace {

constexpr Rgba kPaper{255, 239, 204}, kPaperEdge{240, 219, 192}, kPaperShade{222, 196, 160};
constexpr Rgba kTeal{55, 76, 76}, kDeepTeal{36, 51, 51};
constexpr Rgba kRed{250, 90, 90}, kLacquer{214, 58, 58}, kWhite{255, 255, 255};
constexpr Rgba kWoodLight{222, 170, 116}, kWoodDark{112, 70, 42};
constexpr Rgba kSalmon{247, 140, 92}, kSalmonStripe{255, 226, 204};
constexpr Rgba kGreen{0, 200, 110}, kGreenDark{0, 140, 80};
constexpr Rgba kGold{255, 206, 92}, kGoldDark{204, 146, 40};

// The order icon, centred: a paper slip between two wooden rods, tied with a red cord, with a
// salmon piece on rice drawn on it so that it reads as an order at a glance.
void paint_comanda(eng::Pixmap& t, double density, int) {
  Painter p(t, density);
  const double cx = t.w / density / 2, cy = t.h / density / 2;
  // A soft shadow under the slip keeps it readable on the pale sky.
  p.rounded_rect(cx - 11, cy - 9, 24, 21, 3);
  p.fill(kDeepTeal.with_alpha(0.25));
  p.rect(cx - 11, cy - 10, 22, 20);
  p.fill(Paint::linear(cx - 11, 0, cx + 11, 0,
                       {{0, kPaperEdge}, {0.35, kPaper}, {1, kPaperShade}}));
  p.rect(cx - 11, cy - 10, 22, 20);
  p.stroke(kPaperShade, 0.6);
  // The drawn piece: rice block, salmon slice with its stripes.
  const double px = cx - 2;  // the piece, left of the cord
  p.rounded_rect(px - 6, cy - 1, 12, 6, 2.5);
  p.fill(kWhite);
  p.rounded_rect(px - 6, cy - 1, 12, 6, 2.5);
  p.stroke(kTeal, 0.8);
  p.rounded_rect(px - 7, cy - 5, 14, 5, 2.5);
  p.fill(kSalmon);
  for (int i = 0; i < 3; ++i) {
    p.line(px - 4 + 3.5 * i, cy - 4.5, px - 2.2 + 3.5 * i, cy - 0.5);
    p.stroke(kSalmonStripe, 0.9);
  }
  p.rounded_rect(px - 7, cy - 5, 14, 5, 2.5);
  p.stroke(kTeal, 0.8);
  // Rods, top and bottom.
  for (const double ry : {cy - 10.5, cy + 10.5}) {
    p.rounded_rect(cx - 14, ry - 2.2, 28, 4.4, 2.2);
    p.fill(Paint::linear(0, ry - 2.2, 0, ry + 2.2, kWoodLight, kWoodDark));
  }
  // The cord round the slip and its knot.
  p.line(cx + 8, cy - 10, cx + 8, cy + 10);
  p.stroke(kLacquer, 1.3);
  p.circle(cx + 8, cy + 6.5, 2);
  p.fill(kLacquer);
  p.line(cx + 8, cy + 7, cx + 10.5, cy + 12.5);
  p.stroke(kLacquer, 1);
}

// One exclamation mark standing on the bottom centre of its image: red inside a paper edge and
// a dark rim, like the idle warning's, so both read on the sun and on the pale sky.
void paint_exc2(eng::Pixmap& t, double density, int) {
  Painter p(t, density);
  const double cx = t.w / density / 2;
  const struct {
    double grow;
    Rgba colour;
  } layers[] = {{1.2, kTeal}, {0.6, kPaper}, {0, kRed}};
  for (const auto& l : layers) {
    const double top = 1.9 + l.grow, foot = 0.9 + l.grow;
    p.begin_path();
    p.move_to(cx - top, 4);
    p.line_to(cx + top, 4);
    p.line_to(cx + foot, 11);
    p.line_to(cx - foot, 11);
    p.close();
    p.fill(l.colour);
    p.circle(cx, 4, top);
    p.fill(l.colour);
    p.circle(cx, 11, foot);
    p.fill(l.colour);
    p.circle(cx, 15, 1.5 + l.grow);
    p.fill(l.colour);
  }
}

// The card's close button, centred, hanging from its cord: a lacquer disc with a paper rim and
// a cross. Frame 1 is pressed: the face sinks onto its shadow and darkens.
void paint_cerrar(eng::Pixmap& t, double density, int frame) {
  Painter p(t, density);
  const double cx = t.w / density / 2, cy = t.h / density / 2 - 0.5;
  const bool down = frame == 1;
  const double r = 7.5;
  p.circle(cx, cy + 1.5, r);
  p.fill(kDeepTeal.with_alpha(0.8));
  const double y = cy + (down ? 1.2 : 0);
  p.circle(cx, y, r);
  p.fill(kPaper);
  p.circle(cx, y, r - 1.4);
  const Rgba face = down ? kLacquer : kRed;
  p.fill(Paint::linear(0, y - r, 0, y + r, face, darken(face, 0.2)));
  p.circle(cx - 2, y - 2.5, 2.2);
  p.fill(kWhite.with_alpha(down ? 0.1 : 0.3));
  p.begin_path();
  p.move_to(cx - 2.6, y - 2.6);
  p.line_to(cx + 2.6, y + 2.6);
  p.move_to(cx + 2.6, y - 2.6);
  p.line_to(cx - 2.6, y + 2.6);
  p.stroke(kPaper, 1.7);
}

// The slot of a missing order piece, 25 x 16: a rounded frame whose top line at y 0.8 is the
// bottom line of the slot above, so slots drawn 15 apart with their top 15 units share lines
// and the lowest one, drawn 16 tall, sits 1 unit into the tower's top piece.
void paint_contorno(eng::Pixmap& t, double density, int) {
  Painter p(t, density);
  p.rounded_rect(1.2, 0.8, 22.6, 15, 3);
  p.fill(kWhite.with_alpha(0.22));
  p.rounded_rect(1.2, 0.8, 22.6, 15, 3);
  p.stroke(kTeal.with_alpha(0.55), 1.9);
  p.rounded_rect(1.2, 0.8, 22.6, 15, 3);
  p.stroke(kPaper, 1);
}

// The extra-points badge, centred: frame 0 bright (the flash; green text), frame 1 the badge
// at rest (white text), frame 2 an empty progress mark of the recovery lesson.
void paint_sprite124(eng::Pixmap& t, double density, int frame) {
  Painter p(t, density);
  const double c = t.w / density / 2;
  const double r = 15.5;
  if (frame == 2) {
    p.circle(c, c, r);
    p.fill(kPaper.with_alpha(0.5));
    p.circle(c, c, r - 1);
    p.stroke(kTeal.with_alpha(0.6), 2);
    return;
  }
  p.circle(c, c + 1.2, r);
  p.fill(kDeepTeal.with_alpha(0.45));
  // A gold rim with little notches, like a stamped coin.
  p.begin_path();
  for (int i = 0; i < 24; ++i) {
    const double a = i * std::numbers::pi / 12;
    const double rr = i % 2 == 0 ? r : r - 1.3;
    p.line_to(c + rr * std::cos(a), c - rr * std::sin(a));
  }
  p.close();
  p.fill(Paint::linear(0, c - r, 0, c + r, kGold, kGoldDark));
  p.circle(c, c, r - 3);
  if (frame == 0) {
    p.fill(Paint::radial(c, c - 3, r, kWhite, kPaper));
  } else {
    p.fill(Paint::linear(0, c - r, 0, c + r, kGreen, kGreenDark));
  }
  p.circle(c - 4, c - 5, 4);
  p.fill(kWhite.with_alpha(0.25));
}

const SpriteDef kOrders[] = {
    // The order icon, centred on the viewer; it pulses up to 1.2 times its size.
    {"spr_comanda", 1, 32, 28, 16, 14, {}, paint_comanda, 6},
    // An exclamation mark standing on its origin (2 units of air below the dot).
    {"spr_exc2", 1, 8, 18, 4, 18, {}, paint_exc2, 6},
    // The close button, drawn at twice its size on the card's cord.
    {"spr_cerrar", 2, 18, 18, 9, 9, {}, paint_cerrar, 8},
    // The outline slot, drawn from its top-left corner.
    {"spr_contorno", 1, 25, 16, 0, 0, {}, paint_contorno},
    // The points badge and the recovery lesson's marks, centred.
    {"sprite124", 3, 34, 34, 17, 17, {}, paint_sprite124},
};

}  // namespace

std::span<const SpriteDef> orders_sprites() { return kOrders; }

}  // namespace art
