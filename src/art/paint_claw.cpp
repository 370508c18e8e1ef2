// paint_claw.cpp -- the crane claw and its parts: the claw body with its front fingers, the
// rear grip, the hook head block above the pivot, the trolley coupling and the aiming cursor.
// Steel and dark teal, lit warm from the sunset side.
#include <algorithm>

#include "art/painter.hpp"
#include "art/painters.hpp"

namespace art {

namespace {

constexpr Rgba kSteel{71, 78, 88}, kSteelLight{112, 120, 132}, kTeal{55, 76, 76};
constexpr Rgba kWarm{240, 177, 150}, kCream{240, 219, 192}, kCreamLight{255, 239, 204};
constexpr Rgba kSun{250, 90, 90}, kAccent{246, 132, 114}, kNight{36, 46, 52};

// The claw hangs from its pivot; a held piece's bottom is 30 units below it, centred.
constexpr double kPivotX = 18, kPivotY = 2;

// Finger turn in degrees for each frame: 0 closed, 1 round a 25-unit piece, 2..6 closed,
// 7 fully open, then closing in even steps back towards closed.
double finger_turn(int frame) {
  constexpr double kOpen = 36, kOnPiece = 24;
  if (frame == 1) return kOnPiece;
  if (frame < 7) return 0;
  return kOpen * (13.5 - std::min(frame, 13)) / 6.5;
}

// One right-hand finger, hinged at the origin, hanging down and curling in to its tip.
void finger_path(Painter& p) {
  p.begin_path();
  p.move_to(1.9, -0.6);
  p.cubic_to(6.5, 3.5, 8.2, 14, -1.3, 22.6);
  p.quad_to(-3.2, 23.4, -4.3, 21.5);
  p.cubic_to(2.6, 15, 3.4, 6, -1.9, 0.6);
  p.arc(0, 0, 2, 162, 17);
  p.close();
}

struct FingerLook {
  Rgba lit, shade;
  double highlight;  // warm edge light, 0 for none
};

// A pair of fingers mirrored about the pivot, hinged `spread` either side of it.
void fingers(Painter& p, double spread, double hinge_y, double turn, double size, FingerLook look) {
  for (const double side : {1.0, -1.0}) {
    p.save();
    p.translate(kPivotX, 0);
    p.scale(side, 1);
    p.translate(spread, hinge_y);
    p.rotate(turn);
    p.scale(size);
    finger_path(p);
    p.fill(Paint::linear(7, 0, -3, 0, look.lit, look.shade));
    if (look.highlight > 0) {
      p.begin_path();
      p.move_to(2.4, 0.6);
      p.cubic_to(5.8, 4, 6.8, 12, 0.5, 19.5);
      p.stroke(kWarm.with_alpha(look.highlight), 0.7);
    }
    // A rubber pad at the tip, where it meets the piece.
    p.circle(-2.6, 21.6, 1.3);
    p.fill(look.shade);
    p.restore();
  }
}

void bolt(Painter& p, double x, double y, double r) {
  p.circle(x, y, r);
  p.fill(Paint::radial(x - r * 0.3, y - r * 0.3, r, kCreamLight, kCream));
  p.circle(x, y, r * 0.4);
  p.fill(kTeal);
}

}  // namespace

void paint_gancho3(eng::Pixmap& target, double density, int frame) {
  Painter p(target, density);
  fingers(p, 4.5, 7.5, finger_turn(frame), 1, {mix(kSteelLight, kWarm, 0.25), kSteel, 0.7});
  // The knuckle block the fingers hinge from.
  p.rounded_rect(11.5, 0, 13, 9.5, 3);
  p.fill(Paint::linear(0, 0, 0, 9.5, kSteelLight, kSteel));
  p.rect(11.5, 5, 13, 1.6);
  p.fill(kTeal);
  p.rounded_rect(13, 0.8, 10, 1.2, 0.6);
  p.fill(kWarm.with_alpha(0.5));
  bolt(p, kPivotX, kPivotY + 0.5, 1.6);
  bolt(p, kPivotX - 4.5, 7.5, 1.1);
  bolt(p, kPivotX + 4.5, 7.5, 1.1);
}

void paint_agarre3(eng::Pixmap& target, double density, int frame) {
  Painter p(target, density);
  // The rear pair sits a little inside the front one, so it shows only around a held piece.
  fingers(p, 3, 7, finger_turn(frame), 0.94, {mix(kSteel, kTeal, 0.5), darken(kTeal, 0.35), 0});
  p.rounded_rect(13, 1, 10, 8, 2.5);
  p.fill(darken(kTeal, 0.2));
}

void paint_garfio1(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  // The cables reach 4 units into the block at x 5 and 17; the claw's pivot is at (10, 21).
  for (const double x : {5.0, 17.0}) {
    p.rounded_rect(x - 1.8, 1, 3.6, 5, 1.2);
    p.fill(Paint::linear(0, 1, 0, 6, kSteelLight, kNight));
  }
  p.rounded_rect(7.5, 15, 7, 7, 2);
  p.fill(Paint::linear(0, 15, 0, 22, kSteel, kNight));
  p.rounded_rect(1.5, 3, 19, 14.5, 4.5);
  p.fill(Paint::linear(0, 3, 0, 17.5, mix(kSteelLight, kWarm, 0.2), kSteel));
  // The sheave the cables run round, and a band of the crane's red paint below it.
  p.circle(11, 9.5, 5.2);
  p.fill(Paint::radial(11, 9.5, 5.2, kSteel, kTeal));
  p.circle(11, 9.5, 3.6);
  p.stroke(kNight.with_alpha(0.6), 0.5);
  bolt(p, 11, 9.5, 1.6);
  p.rounded_rect(2.5, 14.2, 17, 1.6, 0.8);
  p.fill(kAccent);
  p.rounded_rect(4, 4, 14, 1, 0.5);
  p.fill(kWarm.with_alpha(0.55));
}

void paint_enganche(eng::Pixmap& target, double density, int frame) {
  Painter p(target, density);
  // Cable shackles stretch as the claw pulls down: longest taut (frame 0), shortest at rest.
  const double drop = 1.6 + 0.8 * (2 - std::clamp(frame, 0, 2));
  for (const double x : {6.0, 18.0}) {
    p.rounded_rect(x - 1.3, 7, 2.6, 1.5 + drop, 1);
    p.fill(Paint::linear(0, 7, 0, 8.5 + drop, kSteel, kNight));
  }
  p.rounded_rect(2, 2.2, 20, 6.3, 2.6);
  p.fill(Paint::linear(0, 2.2, 0, 8.5, kSteelLight, kSteel));
  p.rect(2, 6, 20, 1.2);
  p.fill(kTeal);
  for (const double x : {6.5, 17.5}) {
    p.circle(x, 2.4, 2.2);
    p.fill(kNight);
    bolt(p, x, 2.4, 0.9);
  }
  // A lamp that warms as the load grows.
  const Rgba lamp[] = {kSun, kWarm, kCreamLight};
  p.circle(12, 4.6, 1.6);
  p.fill(kNight);
  p.circle(12, 4.6, 1.1);
  p.fill(lamp[std::clamp(frame, 0, 2)]);
}

void paint_cursor(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  // A soft downward chevron with a faint glow round it.
  p.begin_path();
  p.move_to(2.5, 3.5);
  p.line_to(7, 8.5);
  p.line_to(11.5, 3.5);
  p.stroke(kCreamLight.with_alpha(0.25), 4.2);
  p.stroke(kCreamLight, 2.2);
}

}  // namespace art
