// paint_effects.cpp -- the lean warning's caution tape and the sparkles. The sparkles burst
// from the left of their image towards the right, where the game puts them beside a piece
// (mirrored for its left side).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/painter.hpp"
#include "art/painters.hpp"
#include "art/shapes.hpp"

namespace art {

namespace {

constexpr Rgba kTapeYellow{250, 206, 92}, kTeal{55, 76, 76};
constexpr Rgba kCream{255, 239, 204}, kGold{255, 214, 120}, kWhite{255, 255, 255};

// A star with a soft glow behind it.
void glint(Painter& p, double cx, double cy, double r, double turn, double alpha) {
  if (r <= 0 || alpha <= 0) return;
  p.circle(cx, cy, r * 0.9);
  p.fill(Paint::radial(cx, cy, r * 0.9, kGold.with_alpha(0.5 * alpha), kGold.with_alpha(0)));
  four_point_star(p, cx, cy, r, 0.28, turn, kCream.with_alpha(alpha));
  p.circle(cx, cy, r * 0.22);
  p.fill(kWhite.with_alpha(alpha));
}

// 0 at the first frame, 1 at the last.
double progress(int frame, int frames) { return std::clamp(frame, 0, frames - 1) / (frames - 1.0); }

}  // namespace

void paint_caution(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  const double w = target.w / density, h = target.h / density;
  // Stripes at 45 degrees repeat every `pitch` units down the tape; the pitch divides the
  // height, so the tape tiles seamlessly. The long edges fade over a unit.
  const double pitch = h / 6, band = pitch / 2;
  p.rect(0, 0, w, h);
  p.fill(Paint::linear(0, 0, w, 0,
                       {{0, kTapeYellow.with_alpha(0)},
                        {1 / w, kTapeYellow},
                        {1 - 1 / w, kTapeYellow},
                        {1, kTapeYellow.with_alpha(0)}}));
  p.set_mode(Mode::Atop);
  for (double y = -w; y < h + pitch; y += pitch) {
    p.polygon({{0, y}, {w, y - w}, {w, y - w + band}, {0, y + band}});
    p.fill(kTeal);
  }
  // A soft sheen along the tape.
  p.rect(2, 0, 3, h);
  p.fill(kWhite.with_alpha(0.15));
  p.set_mode(Mode::Over);
}

void paint_efecto21(eng::Pixmap& target, double density, int frame) {
  Painter p(target, density);
  // A flash at the piece's edge, then three stars flying out in a fan, growing, then fading.
  const double t = progress(frame, 9);
  const double ox = 5.5, oy = 12;
  const double flash = std::max(0.0, 1 - 3 * t);
  glint(p, ox, oy, 5 * flash, 0, flash);
  const double reach = 4 + 11 * (1 - (1 - t) * (1 - t));
  const double size = 2.2 + 3.8 * std::sin(std::numbers::pi * std::min(1.0, 0.15 + t));
  const double fade = 1 - 0.85 * std::pow(std::max(0.0, (t - 0.45) / 0.55), 1.5);
  for (const double angle : {-38.0, 0.0, 38.0}) {
    const double a = angle * std::numbers::pi / 180;
    const double scale = angle == 0 ? 1.0 : 0.75;
    const double x = ox + reach * scale * std::cos(a), y = oy + reach * scale * std::sin(a);
    glint(p, x, y, size * scale, 25 * t, fade);
    // A small spark trailing each star.
    const double back = reach * scale * 0.55;
    p.circle(ox + back * std::cos(a), oy + back * std::sin(a), 0.3 * size * scale);
    p.fill(kGold.with_alpha(0.9 * fade));
  }
}

void paint_efecto513(eng::Pixmap& target, double density, int frame) {
  Painter p(target, density);
  // One big twinkle that swells and turns, with two small ones drifting off after it.
  const double t = progress(frame, 13);
  const double swell = std::sin(std::numbers::pi * std::pow(t, 0.7));
  glint(p, 9, 12, 8 * swell, 45 * t, std::min(1.0, 2.5 * swell));
  const double fade = 1 - 0.85 * t;
  glint(p, 12 + 9 * t, 6 - 2 * t, 3 * swell + 0.5, -30 * t, fade);
  glint(p, 10 + 11 * t, 18 + 2 * t, 2.4 * swell + 0.4, 30 * t, fade * 0.9);
}

}  // namespace art
