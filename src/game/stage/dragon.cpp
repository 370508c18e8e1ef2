/*
 * Advances one counter that picks the frame of both transition sprites, drawn at a fixed place,
 * then removes itself.
 */
#include "game/stage/dragon.hpp"

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"

namespace game {

namespace {
constexpr double kSpeed = 0.3;  // frames of the rise per game frame
constexpr double kFrames = 14;
}  // namespace

void dragon::on_step() {
  imagen += kSpeed;
  // Goes on step 46, at 13.8, before another step would pass frame 14.
  if (imagen + kSpeed >= kFrames) remove();
}

void dragon::on_draw() {
  eng::Canvas& c = world().canvas();
  c.sprite(spr("spr_drag_tran1"), imagen, 258, 419);
  c.sprite(spr("spr_drag_tran2"), imagen, 258, 419);
}

void dragon::write_fields(eng::JsonWriter& w) const { w.field("imagen", imagen); }

}  // namespace game
