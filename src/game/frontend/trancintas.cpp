#include "game/frontend/trancintas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/canvas.hpp"
#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/play/transportar_dcha.hpp"
#include "game/play/transportar_izda.hpp"

namespace game {

namespace {

constexpr eng::Color kSteel{71, 78, 88};

// The frame: a leg under each belt's upstream end (left for the right-running belts, right for
// the left-running ones) and one in the middle under every belt; the legs reach below the
// view's bottom edge.
constexpr double kMiddleLegX = 116, kOuterLegInset = 8, kFloor = 600;
constexpr double kOuterLegW = 5, kMiddleLegW = 4;
// Below the top of a belt's image: the tops of the legs and cradles, the cross bar under the
// belt, the collars on the middle leg and the end rollers' axles.
constexpr double kLegTop = 12, kBarTop = 13, kBarBottom = 16, kCollarY = 14.5, kAxleY = 4.5;

// Folded, the segments lie in a stack 17 apart below the floor, all drawn from one x; peeled,
// they stand 41 apart, and spread they stand where the belts run.
constexpr double kStackY = 663, kStackGap = 17, kLevelY = 559, kLevelGap = 41;
constexpr double kPeelStop = 24;  // each segment peels 24 further than the one below it
constexpr double kStackX = 64;
constexpr double kFoldedTurn = 45;
// In phase 3 the supports rise from below the floor by this extra, then the segments spread.
constexpr double kSupportsRise = 18, kSupportsDepth = 190;

double width(const eng::Canvas& c, const char* name) { return c.sprites().get(spr(name)).w; }

// The last value `extra` takes in a phase: the one in which the phase ends.
double phase_end(const UnfoldPhase& p) { return p.step * (std::ceil(p.limit / p.step) - 1); }

// How far a phase has gone, 0 to 1 at its last step, so its motion is even to its end.
double progress(int modo, double extra) {
  return std::clamp(extra / phase_end(kUnfoldPhases[modo]), 0.0, 1.0);
}

double stack_y(int level) { return kStackY - kStackGap * level; }
double level_y(int level) { return kLevelY - kLevelGap * level; }

// How far below their places the supports still stand.
double supports_drop(int modo, double extra) {
  if (modo < 3) return kSupportsDepth;
  if (modo > 3) return 0;
  return kSupportsDepth * (1 - std::min(extra / kSupportsRise, 1.0));
}

}  // namespace

BeltPose unfolding_pose(int modo, double extra) {
  BeltPose p{{}, kStackX, kStackX, kFoldedTurn};
  const double t = modo >= 1 && modo <= 4 ? progress(modo, extra) : 0;
  for (int i = 0; i < 5; ++i) {
    const double peeled = stack_y(i) - (stack_y(0) - level_y(0));
    switch (modo) {
      case 0: p.y[i] = stack_y(i); break;
      case 1: p.y[i] = stack_y(i) - (stack_y(0) - level_y(0)) * t; break;
      // The top segment peels all the way; each one below stops 24 sooner.
      case 2: p.y[i] = peeled - std::min(kPeelStop * 4 * t, kPeelStop * i); break;
      case 3: p.y[i] = level_y(i); break;
      default: p.y[i] = level_y(i) + (kPlayBelts.y[static_cast<size_t>(i)] - level_y(i)) * t;
    }
  }
  if (modo == 3) {
    const double spread = std::clamp((extra - kSupportsRise) / (45 - kSupportsRise), 0.0, 1.0);
    p.right_x = kStackX + (kPlayBelts.right_x - kStackX) * spread;
    p.left_x = kStackX + (kPlayBelts.left_x - kStackX) * spread;
  } else if (modo >= 4) {
    p.right_x = kPlayBelts.right_x;
    p.left_x = kPlayBelts.left_x;
    p.end_turn = kFoldedTurn * (1 - t);
  }
  return p;
}

void draw_belt_supports(eng::Canvas& c, double dx, double dy, const BeltPose& pose) {
  const double right_w = width(c, "spr_cinta2"), left_w = width(c, "spr_cinta");
  const double left_leg = pose.right_x + kOuterLegInset + dx;
  const double right_leg = pose.left_x + left_w - kOuterLegInset + dx;
  const double middle_leg = kMiddleLegX + dx;
  const double top_right_belt = pose.y[4] + dy, top_left_belt = pose.y[3] + dy;

  c.rect(left_leg - kOuterLegW / 2, top_right_belt + kLegTop, left_leg + kOuterLegW / 2,
         kFloor + dy, kSteel);
  c.rect(right_leg - kOuterLegW / 2, top_left_belt + kLegTop, right_leg + kOuterLegW / 2,
         kFloor + dy, kSteel);
  c.rect(middle_leg - kMiddleLegW / 2, top_right_belt + kLegTop, middle_leg + kMiddleLegW / 2,
         kFloor + dy, kSteel);

  for (int i = 0; i < 5; ++i) {
    const bool right = i % 2 == 0;
    const double y = pose.y[static_cast<size_t>(i)] + dy;
    // The cross bar from the belt's leg to the middle one, and the cradle on its leg.
    const double leg = right ? left_leg : right_leg;
    c.rect(std::min(leg, middle_leg), y + kBarTop, std::max(leg, middle_leg), y + kBarBottom,
           kSteel);
    c.sprite(spr(right ? "spr_soportecintas1a" : "spr_soportecintas1b"), 0, leg, y + kLegTop);
    c.sprite(spr("spr_soportecintas2"), 0, middle_leg, y + kCollarY);
    // The end roller at the downstream end, where pieces hop off.
    const int roller = spr("spr_soportecintas3");
    if (right) {
      c.sprite(roller, 0, pose.right_x + right_w - kAxleY + dx, y + kAxleY, 1, 1, pose.end_turn);
    } else {
      c.sprite(roller, 0, pose.left_x + kAxleY + dx, y + kAxleY, -1, 1, -pose.end_turn);
    }
  }
}

void trancintas::on_create() {
  depth = 80;
  modo = 0;
  extra = 0;
}

void trancintas::on_step() {
  if (modo < 1 || modo > 4) return;
  const UnfoldPhase& p = kUnfoldPhases[modo];
  if (extra < p.limit) extra += p.step;
  if (extra + p.step < p.limit) return;
  if (modo < 4) {
    extra = 0;
    modo += 1;
    return;
  }
  // Unfolded: the real belts take over from the picture.
  extra = p.limit;
  for (transportar_dcha* b : world().all<transportar_dcha>()) b->visible = true;
  for (transportar_izda* b : world().all<transportar_izda>()) b->visible = true;
  remove();
}

// The belts at rest, as their head blocks draw them, over the supports once they have risen.
void trancintas::on_draw() {
  eng::Canvas& c = world().canvas();
  const BeltPose pose = unfolding_pose(modo, extra);
  if (modo >= 3) draw_belt_supports(c, 0, supports_drop(modo, extra), pose);
  for (int i = 0; i < 5; ++i) {
    const double y = pose.y[static_cast<size_t>(i)];
    if (i % 2 == 0) {
      c.sprite(spr("spr_cinta2"), 7, pose.right_x, y);
    } else {
      c.sprite(spr("spr_cinta"), 0, pose.left_x, y);
    }
  }
}

void trancintas::write_fields(eng::JsonWriter& w) const {
  w.field("modo", modo).field("extra", extra);
}

}  // namespace game
