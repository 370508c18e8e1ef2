// family_tutorial.cpp -- the tutorial sprites: their rows of the sprite table and their painters.
// The hand and claw hint icons and the stacking diagram with its highlight frames (the arrow
// and the accent are the menu family's).
#include <cmath>

#include "art/marks.hpp"
#include "art/painter.hpp"
#include "art/sprites.hpp"

namespace art {

namespace {

constexpr Rgba kCream{255, 239, 204}, kCreamShade{240, 219, 192};
constexpr Rgba kTeal{55, 76, 76}, kSteel{71, 78, 88};
constexpr Rgba kRed{250, 90, 90}, kGreen{0, 216, 143};
constexpr Rgba kRice{255, 255, 255}, kSalmon{247, 140, 92}, kTuna{196, 40, 56};
constexpr Rgba kWoodLight{222, 170, 116}, kWoodDark{112, 70, 42};
constexpr Rgba kSkin{250, 214, 178}, kSkinShade{226, 176, 140};

// A hand with the index finger out, its tip at the top centre; pressed, the finger bends down
// and a ring marks the touch. Frames 2 and 3 are the same hand on a cannon's darker backdrop.
void paint_hand(Painter& p, bool pressed, Rgba outline) {
  const double tip = pressed ? 5 : 2;
  if (pressed) {
    p.circle(12, 3, 3.5);
    p.stroke(kCream.with_alpha(0.8), 1);
  }
  p.rounded_rect(9.5, tip, 5, 14, 2.5);  // the index finger
  p.fill(kSkin);
  p.rounded_rect(9.5, tip, 5, 14, 2.5);
  p.stroke(outline, 0.9);
  p.rounded_rect(6, 12, 14, 13, 4);  // the palm and the folded fingers
  p.fill(Paint::linear(6, 0, 20, 0, kSkin, kSkinShade));
  p.rounded_rect(6, 12, 14, 13, 4);
  p.stroke(outline, 0.9);
  for (const double fx : {14.5, 17.5}) {
    p.line(fx, 13, fx, 17);
    p.stroke(outline.with_alpha(0.6), 0.7);
  }
  p.rounded_rect(3, 15, 5, 8, 2.5);  // the thumb
  p.fill(kSkin);
  p.rounded_rect(3, 15, 5, 8, 2.5);
  p.stroke(outline, 0.9);
}

void paint_tutoimg(eng::Pixmap& t, double d, int frame) {
  Painter p(t, d);
  paint_hand(p, frame % 2 == 1, frame >= 2 ? kSteel : kTeal);
}

// The hand tapping up and to the left, toward the order icon.
void paint_tutoimg2(eng::Pixmap& t, double d, int frame) {
  Painter p(t, d);
  p.translate(12, 14);
  p.rotate(30);
  p.translate(-12, -14);
  paint_hand(p, frame == 1, kTeal);
}

// Small icons of the hint animations, centred: the claw, open, holding, a piece, the cannon.
void paint_tutogancho(eng::Pixmap& t, double d, int frame) {
  Painter p(t, d);
  if (frame == 3) {  // a rice piece under a salmon slice
    p.rounded_rect(4, 10, 12, 6, 2);
    p.fill(kRice);
    p.rounded_rect(4, 10, 12, 6, 2);
    p.stroke(kTeal, 0.8);
    p.rounded_rect(3, 7, 14, 4, 2);
    p.fill(kSalmon);
    p.rounded_rect(3, 7, 14, 4, 2);
    p.stroke(kTeal, 0.8);
    return;
  }
  if (frame == 4) {  // the cannon: a barrel on a round mount, pointing down
    p.rounded_rect(6, 2, 8, 13, 2);
    p.fill(Paint::linear(6, 0, 14, 0, kCreamShade, kSteel));
    p.rounded_rect(6, 2, 8, 13, 2);
    p.stroke(kTeal, 0.9);
    p.rect(5, 14, 10, 3);
    p.fill(kRed);
    p.circle(10, 5, 4);
    p.fill(kSteel);
    return;
  }
  // The grip's head and its two fingers: closed, spread open, or closed round a piece.
  p.rounded_rect(6, 0, 8, 6, 2);
  p.fill(kSteel);
  const double spread = frame == 1 ? 4 : frame == 2 ? 2.5 : 0.5;
  for (const double side : {-1.0, 1.0}) {
    p.begin_path();
    p.move_to(10 + side * 2, 5);
    p.quad_to(10 + side * (6 + spread), 10, 10 + side * (1.5 + spread), 16);
    p.stroke(kSteel, 2);
  }
  p.rounded_rect(6, 0, 8, 6, 2);
  p.stroke(kTeal, 0.8);
}

// A mini piece of the diagram: rice (white) or a topping (salmon or tuna), 14 x 6.
void mini(Painter& p, double cx, double bottom, Rgba c) {
  p.rounded_rect(cx - 7, bottom - 6, 14, 6, 2);
  p.fill(c);
  p.rounded_rect(cx - 7, bottom - 6, 14, 6, 2);
  p.stroke(kTeal, 0.8);
}

void tick(Painter& p, double cx, double cy) {
  p.begin_path();
  p.move_to(cx - 4, cy);
  p.line_to(cx - 1, cy + 3);
  p.line_to(cx + 4, cy - 3);
  p.stroke(kGreen, 2);
}

void cross(Painter& p, double cx, double cy) {
  p.line(cx - 3.5, cy - 3.5, cx + 3.5, cy + 3.5);
  p.stroke(kRed, 2);
  p.line(cx + 3.5, cy - 3.5, cx - 3.5, cy + 3.5);
  p.stroke(kRed, 2);
}

// The stacking rule as four small towers on plates: rice and toppings taking turns (right),
// two toppings in a row (right), three toppings (wrong), rice on rice (wrong). Frame 1 has the
// toppings' marks.
void paint_tutopiezas(eng::Pixmap& t, double d, int frame) {
  Painter p(t, d);
  constexpr double kCols[4] = {17, 52, 87, 122};
  constexpr double kBase = 48;
  for (const double cx : kCols) {
    p.rounded_rect(cx - 10, kBase, 20, 3, 1.5);
    p.fill(Paint::linear(0, kBase, 0, kBase + 3, kWoodLight, kWoodDark));
  }
  // Piece kinds: 1 rice, 2 salmon, 3 tuna.
  constexpr int stacks[4][4] = {{1, 2, 1, 3}, {1, 2, 3, 1}, {1, 2, 3, 2}, {2, 1, 1, 1}};
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) {
      const int kind = stacks[i][k];
      mini(p, kCols[i], kBase - 6.5 * k, kind == 1 ? kRice : kind == 2 ? kSalmon : kTuna);
      if (frame == 1) paint_mark(p, kind, kCols[i], kBase - 6.5 * k - 3, 2.6);
    }
  }
  tick(p, kCols[0], 57);
  tick(p, kCols[1], 57);
  cross(p, kCols[2], 57);
  cross(p, kCols[3], 57);
}

// The highlight over one tower of the diagram: frames 0 and 3 red (wrong), 1 and 2 green.
void paint_tutomarco(eng::Pixmap& t, double d, int frame) {
  Painter p(t, d);
  const Rgba c = frame == 0 || frame == 3 ? kRed : kGreen;
  p.rounded_rect(1.5, 1.5, 29, 59, 6);
  p.fill(c.with_alpha(0.15));
  p.rounded_rect(1.5, 1.5, 29, 59, 6);
  p.stroke(c, 2.5);
}

constexpr SpriteDef kTutorial[] = {
    {"spr_tutoimg", 4, 24, 28, 12, 2, {}, paint_tutoimg},
    {"spr_tutoimg2", 2, 24, 28, 12, 2, {}, paint_tutoimg2},
    {"spr_tutogancho", 5, 20, 20, 10, 10, {}, paint_tutogancho},
    {"spr_tutopiezas", 2, 140, 64, 70, 56, {}, paint_tutopiezas},
    {"spr_tutomarco", 4, 32, 62, 16, 54, {}, paint_tutomarco},
};

}  // namespace

std::span<const SpriteDef> tutorial_sprites() { return kTutorial; }

}  // namespace art
