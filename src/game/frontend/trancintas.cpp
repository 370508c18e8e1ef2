#include "game/frontend/trancintas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/canvas.hpp"
#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/palette.hpp"
#include "game/play/transportar_dcha.hpp"
#include "game/play/transportar_izda.hpp"

namespace game {

namespace {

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
// Until phase 3 the frame waits below the floor; it rises by this extra, then the segments
// spread. The end rollers ride on their segments all along.
constexpr double kFrameRise = 18, kFrameDepth = 200;

double width(const eng::Canvas& c, const char* name) { return c.sprites().get(spr(name)).w; }

// The last value `extra` takes in a phase: the one in which the phase ends.
double phase_end(const UnfoldPhase& p) { return p.step * (std::ceil(p.limit / p.step) - 1); }

// How far a phase has gone, 0 to 1 at its last step, so its motion is even to its end.
double progress(int modo, double extra) {
  return std::clamp(extra / phase_end(kUnfoldPhases[modo]), 0.0, 1.0);
}

double stack_y(int level) { return kStackY - kStackGap * level; }
double level_y(int level) { return kLevelY - kLevelGap * level; }

}  // namespace

BeltPose unfolding_pose(int modo, double extra) {
  BeltPose p{{}, kStackX, kStackX, kFoldedTurn, kFrameDepth};
  const double t = modo >= 1 && modo <= 4 ? progress(modo, extra) : 0;
  const double rise = stack_y(0) - level_y(0);  // the stack rises until its bottom is in place
  for (int i = 0; i < 5; ++i) {
    double& y = p.y[static_cast<size_t>(i)];
    switch (modo) {
      case 0: y = stack_y(i); break;
      case 1: y = stack_y(i) - rise * t; break;
      // The top segment peels all the way; each one below it stops 24 sooner.
      case 2: y = stack_y(i) - rise - std::min(kPeelStop * 4 * t, kPeelStop * i); break;
      case 3: y = level_y(i); break;
      default: y = level_y(i) + (kPlayBelts.y[static_cast<size_t>(i)] - level_y(i)) * t;
    }
  }
  if (modo == 3) {
    p.frame_drop = kFrameDepth * (1 - std::min(extra / kFrameRise, 1.0));
    const double spread = std::clamp(
        (extra - kFrameRise) / (phase_end(kUnfoldPhases[3]) - kFrameRise), 0.0, 1.0);
    p.right_x = kStackX + (kPlayBelts.right_x - kStackX) * spread;
    p.left_x = kStackX + (kPlayBelts.left_x - kStackX) * spread;
  } else if (modo >= 4) {
    p.frame_drop = 0;
    p.right_x = kPlayBelts.right_x;
    p.left_x = kPlayBelts.left_x;
    p.end_turn = kFoldedTurn * (1 - t);
  }
  return p;
}

void draw_belt_supports(eng::Canvas& c, const BeltPose& pose) {
  const double right_w = width(c, "spr_cinta2"), left_w = width(c, "spr_cinta");
  const double left_leg = pose.right_x + kOuterLegInset;
  const double right_leg = pose.left_x + left_w - kOuterLegInset;
  const double drop = pose.frame_drop;
  const double floor = kFloor + drop;

  c.rect(left_leg - kOuterLegW / 2, pose.y[4] + drop + kLegTop, left_leg + kOuterLegW / 2, floor,
         kSteel);
  c.rect(right_leg - kOuterLegW / 2, pose.y[3] + drop + kLegTop, right_leg + kOuterLegW / 2,
         floor, kSteel);
  c.rect(kMiddleLegX - kMiddleLegW / 2, pose.y[4] + drop + kLegTop, kMiddleLegX + kMiddleLegW / 2,
         floor, kSteel);

  const int roller = spr("spr_soportecintas3");
  for (int i = 0; i < 5; ++i) {
    const bool right = i % 2 == 0;
    const double y = pose.y[static_cast<size_t>(i)];
    // The cross bar from the belt's leg to the middle one, the cradle on its leg, the collar.
    const double leg = right ? left_leg : right_leg, fy = y + drop;
    c.rect(std::min(leg, kMiddleLegX), fy + kBarTop, std::max(leg, kMiddleLegX), fy + kBarBottom,
           kSteel);
    c.sprite(right ? spr("spr_soportecintas1a") : spr("spr_soportecintas1b"), 0, leg, fy + kLegTop);
    c.sprite(spr("spr_soportecintas2"), 0, kMiddleLegX, fy + kCollarY);
    // The end roller at the downstream end, where pieces hop off.
    if (right) {
      c.sprite(roller, 0, pose.right_x + right_w - kAxleY, y + kAxleY, 1, 1, pose.end_turn);
    } else {
      c.sprite(roller, 0, pose.left_x + kAxleY, y + kAxleY, -1, 1, -pose.end_turn);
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

// The belts as their head blocks draw them at rest (frame 7 of the right-running image runs
// backwards), over their supports.
void trancintas::on_draw() {
  eng::Canvas& c = world().canvas();
  const BeltPose pose = unfolding_pose(modo, extra);
  draw_belt_supports(c, pose);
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
