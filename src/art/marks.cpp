/*
 * Draws the small symbols that tell piece kinds apart by shape. Each case of the switch builds a
 * path in the caller's painter and hands it to one of two helpers, which paint it white with a
 * dark edge. Closed shapes are filled, open strokes are drawn twice. The sprite painter goes
 * through the same switch, so sprite frames and marks painted into other pictures match.
 */
#include "art/marks.hpp"

#include <cmath>
#include <numbers>
#include <vector>

namespace art {

namespace {

constexpr Rgba kFace{255, 255, 255}, kRim{36, 51, 51};

// A filled outline, rimmed.
void rimmed(Painter& p, double r) {
  // The fill comes second and covers the inner half of the stroke, leaving a rim 0.21 r wide
  // outside the outline.
  p.stroke(kRim, r * 0.42);
  p.fill(kFace);
}

// Strokes as a mark: a dark line under a white one.
void rimmed_strokes(Painter& p, double r) {
  // The widths differ by 0.42 r, so 0.21 r of dark shows on each side, matching the filled marks.
  p.stroke(kRim, r * 0.78);
  p.stroke(kFace, r * 0.36);
}

void paint_marca(eng::Pixmap& t, double density, int frame) {
  Painter p(t, density);
  const double c = t.w / density / 2;
  paint_mark(p, frame + 1, c, c, c * 0.72);
}

constexpr SpriteDef kMarks[] = {
    {"spr_marca", 9, 12, 12, 6, 6, {}, paint_marca, 8},
};

}  // namespace

void paint_mark(Painter& p, int tipo, double cx, double cy, double r) {
  switch (tipo) {
    case 2:  // salmon: a disc
      p.circle(cx, cy, r * 0.8);
      rimmed(p, r);
      break;
    case 3:  // tuna: a square
      p.rect(cx - r * 0.7, cy - r * 0.7, r * 1.4, r * 1.4);
      rimmed(p, r);
      break;
    case 4:  // crab: a triangle
      p.polygon({{cx, cy - r}, {cx + r * 0.95, cy + r * 0.7}, {cx - r * 0.95, cy + r * 0.7}});
      rimmed(p, r);
      break;
    case 5:  // octopus: a plus
      p.begin_path();
      p.move_to(cx - r * 0.8, cy);
      p.line_to(cx + r * 0.8, cy);
      p.move_to(cx, cy - r * 0.8);
      p.line_to(cx, cy + r * 0.8);
      rimmed_strokes(p, r);
      break;
    case 6:  // shrimp: a diamond
      p.polygon({{cx, cy - r}, {cx + r * 0.75, cy}, {cx, cy + r}, {cx - r * 0.75, cy}});
      rimmed(p, r);
      break;
    case 7: {  // roe: a five-pointed star
      std::vector<eng::Vec2> star;
      for (int i = 0; i < 10; ++i) {
        // Subtracting the sine turns y upwards, so i = 0, at 90 degrees, is the top point.
        const double a = (90 + 36.0 * i) * std::numbers::pi / 180;
        const double k = i % 2 == 0 ? r : r * 0.45;
        star.push_back({cx + k * std::cos(a), cy - k * std::sin(a)});
      }
      p.polygon(star);
      rimmed(p, r);
      break;
    }
    case 8:  // omelette: two bars
      p.begin_path();
      p.move_to(cx - r * 0.8, cy - r * 0.4);
      p.line_to(cx + r * 0.8, cy - r * 0.4);
      p.move_to(cx - r * 0.8, cy + r * 0.4);
      p.line_to(cx + r * 0.8, cy + r * 0.4);
      // At 0.85 the dark strokes are about 0.66 r wide; with centres 0.8 r apart, a gap stays
      // between the bars.
      rimmed_strokes(p, r * 0.85);
      break;
    case 9:  // avocado: a saltire
      p.begin_path();
      p.move_to(cx - r * 0.65, cy - r * 0.65);
      p.line_to(cx + r * 0.65, cy + r * 0.65);
      p.move_to(cx + r * 0.65, cy - r * 0.65);
      p.line_to(cx - r * 0.65, cy + r * 0.65);
      rimmed_strokes(p, r);
      break;
    default: break;
  }
}

std::span<const SpriteDef> mark_sprites() { return kMarks; }

}  // namespace art
