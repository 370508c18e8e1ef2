// paint_belts.cpp -- the conveyor belts: a dark rubber loop round two end rollers, ribbed so its
// travel shows, over a steel rail. The top row is the running surface the pieces rest on.
#include <numbers>

#include "art/painter.hpp"
#include "art/painters.hpp"

namespace art {

namespace {

constexpr Rgba kRubber{44, 48, 56}, kRubberDark{26, 30, 36}, kRib{84, 90, 100};
constexpr Rgba kSteel{71, 78, 88}, kSteelLight{112, 120, 132}, kTeal{55, 76, 76};
constexpr Rgba kWarm{240, 177, 150}, kCream{240, 219, 192}, kNight{36, 46, 52};

constexpr double kLoop = 9;      // height of the belt loop
constexpr double kRibPitch = 4;  // divides 8, so 8 one-unit frames loop seamlessly
// Rollers turn by the belt's travel: with three spokes and this radius, 8 units of travel is
// exactly a third of a turn, so the rollers loop with the ribs.
constexpr double kRollerR = 12 / std::numbers::pi;

}  // namespace

void paint_belt(eng::Pixmap& target, double density, int frame) {
  Painter p(target, density);
  const double w = target.w / density, h = target.h / density;
  const double travel = frame % 8;

  // The steel rail and its brackets under the loop.
  for (double x = 6; x < w - 4; x += 16) {
    p.rounded_rect(x, kLoop + 2, 3, h - kLoop - 2, 1);
    p.fill(Paint::linear(0, kLoop, 0, h, kSteel, kNight));
  }
  p.rounded_rect(1.5, kLoop + 0.6, w - 3, 3.2, 1.4);
  p.fill(Paint::linear(0, kLoop + 0.6, 0, kLoop + 3.8, kSteelLight, kSteel));
  p.rect(1.5, kLoop + 2.4, w - 3, 0.8);
  p.fill(kTeal);

  // The rubber loop, with the side plate of the frame showing between its two runs.
  p.rounded_rect(0, 0, w, kLoop, kLoop / 2);
  p.fill(Paint::linear(0, 0, 0, kLoop, kRubber, kRubberDark));
  p.set_mode(Mode::Atop);
  for (double x = -kRibPitch; x < w + kRibPitch; x += kRibPitch) {
    p.rounded_rect(x - travel + 1.5, 0, 1.6, 1.3, 0.5);  // top run
    p.fill(kRib);
    p.rounded_rect(x + travel + 1, kLoop - 1, 1.4, 1, 0.4);  // return run
    p.fill(kRib.with_alpha(0.6));
  }
  p.set_mode(Mode::Over);
  p.rounded_rect(kLoop / 2, 1.5, w - kLoop, kLoop - 3, 1.2);
  p.fill(Paint::linear(0, 1.5, 0, kLoop - 1.5, kSteel, darken(kSteel, 0.25)));
  p.rect(kLoop / 2, 2.3, w - kLoop, 0.5);
  p.fill(kWarm.with_alpha(0.35));
  for (double x = 14; x < w - 10; x += 16) {
    p.circle(x, kLoop / 2, 0.7);
    p.fill(kCream.with_alpha(0.7));
  }

  // The end rollers, turning with the belt (the top moves left: anticlockwise on screen).
  for (const double cx : {kLoop / 2, w - kLoop / 2}) {
    const double cy = kLoop / 2;
    p.circle(cx, cy, kRollerR - 0.3);
    p.fill(Paint::radial(cx - 1, cy - 1, kRollerR, kSteelLight, kSteel));
    for (int k = 0; k < 3; ++k) {
      p.save();
      p.translate(cx, cy);
      p.rotate(travel * 180 / (std::numbers::pi * kRollerR) + 120 * k);
      p.rounded_rect(0, -0.45, kRollerR - 1, 0.9, 0.45);
      p.fill(kTeal);
      p.restore();
    }
    p.circle(cx, cy, 1.1);
    p.fill(kCream);
  }
}

}  // namespace art
