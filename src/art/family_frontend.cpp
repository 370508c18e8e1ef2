// family_frontend.cpp -- the frontend sprites: their rows of the sprite table and their painters.
// The belts' supports: the cradles that seat each belt on its leg, the collars on the middle
// leg and the end rollers at the belts' downstream ends. Plain steel, lit from the top.
#include "art/painter.hpp"
#include "art/sprites.hpp"

namespace art {

namespace {

constexpr Rgba kSteel{71, 78, 88}, kSteelLight{112, 120, 132}, kTeal{55, 76, 76};
constexpr Rgba kNight{36, 46, 52}, kCream{240, 219, 192};

void bolt(Painter& p, double x, double y, double r) {
  p.circle(x, y, r);
  p.fill(Paint::radial(x - r * 0.3, y - r * 0.3, r, kCream, kSteelLight));
  p.circle(x, y, r);
  p.stroke(kNight.with_alpha(0.6), 0.25);
}

// A knee brace from the leg (at x 5) up under its belt, which runs off to the right; the left
// leg's cradle as painted, the right leg's mirrored.
void paint_cradle(eng::Pixmap& target, double density, bool mirrored) {
  Painter p(target, density);
  const double w = target.w / density;
  if (mirrored) {
    p.translate(w, 0);
    p.scale(-1, 1);
  }
  p.polygon({{2.5, 3}, {16, 3}, {16, 5.2}, {8, 13}, {2.5, 13}});
  p.fill(Paint::linear(0, 3, 0, 13, kSteel, darken(kSteel, 0.3)));
  p.set_mode(Mode::Erase);
  p.circle(8.3, 7, 1.7);
  p.fill(Rgba{0, 0, 0});
  p.set_mode(Mode::Over);
  p.circle(8.3, 7, 1.7);
  p.stroke(kNight.with_alpha(0.5), 0.4);
  // The saddle plate the belt's rail sits on.
  p.rounded_rect(0, 1, 16, 2.6, 1);
  p.fill(Paint::linear(0, 1, 0, 3.6, kSteelLight, kSteel));
  p.rect(0.6, 3, 15, 0.5);
  p.fill(kTeal.with_alpha(0.8));
  bolt(p, 5, 10.8, 0.9);
  bolt(p, 13.6, 4.9, 0.8);
}

void paint_soportecintas1a(eng::Pixmap& target, double density, int) {
  paint_cradle(target, density, false);
}

void paint_soportecintas1b(eng::Pixmap& target, double density, int) {
  paint_cradle(target, density, true);
}

// A clamp round the middle leg where a belt's cross bar meets it.
void paint_soportecintas2(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  p.rounded_rect(0.5, 0.5, 7, 7, 1.6);
  p.fill(Paint::linear(0, 0.5, 0, 7.5, kSteelLight, darken(kSteel, 0.2)));
  p.rounded_rect(0.5, 0.5, 7, 7, 1.6);
  p.stroke(kNight.with_alpha(0.55), 0.4);
  for (const double x : {2.2, 5.8})
    for (const double y : {2.2, 5.8}) bolt(p, x, y, 0.75);
}

// A drum round the belt's end roller (its axle at (16, 7)) on an arm that reaches back under
// the belt; the arm shows when the end is folded.
void paint_soportecintas3(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  constexpr double cx = 16, cy = 7, r = 6.5;
  p.rounded_rect(1, 8, 16, 4, 2);
  p.fill(Paint::linear(0, 8, 0, 12, kSteel, darken(kSteel, 0.3)));
  bolt(p, 3.2, 10, 0.9);
  p.circle(cx, cy, r);
  p.fill(Paint::radial(cx - 2, cy - 2, r + 1, kSteelLight, darken(kSteel, 0.15)));
  p.circle(cx, cy, r - 0.4);
  p.stroke(kNight.with_alpha(0.6), 0.5);
  // Spokes, so the drum is seen to turn as the end unfolds.
  for (int k = 0; k < 3; ++k) {
    p.save();
    p.translate(cx, cy);
    p.rotate(30 + 120 * k);
    p.rounded_rect(1.2, -0.6, r - 2, 1.2, 0.6);
    p.fill(kTeal);
    p.restore();
  }
  bolt(p, cx, cy, 1.4);
}

// The supports are drawn from where they join their belt: a cradle from the top of its leg, a
// collar from its centre, an end roller from the roller's axle.
const SpriteDef kFrontend[] = {
    {"spr_soportecintas1a", 1, 16, 13, 5, 2, {}, paint_soportecintas1a},
    {"spr_soportecintas1b", 1, 16, 13, 11, 2, {}, paint_soportecintas1b},
    {"spr_soportecintas2", 1, 8, 8, 4, 4, {}, paint_soportecintas2},
    {"spr_soportecintas3", 1, 23, 14, 16, 7, {}, paint_soportecintas3},
};

}  // namespace

std::span<const SpriteDef> frontend_sprites() { return kFrontend; }

}  // namespace art
