/*
 * Keeps a flash at a fixed offset from the claw. The side is chosen once, at creation, and num
 * then decides the tilt, mirroring and offset.
 */
#include "game/fever/efectoX.hpp"

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/fever/pruebacanon.hpp"
#include "game/play/gancho2.hpp"

namespace game {

void efectoX::on_create() {
  depth = -3;
  // Its picture has 9 frames: the animation ends as it passes frame 8.
  sprite = spr("spr_fogonazo");
  // At 1.5 frames a step, the 9 frames last about 6 steps.
  frame_speed = 1.5;
  const gancho2* claw = world().find<gancho2>();
  // Level with the claw, or with no claw at all, it counts as left.
  num = claw && x > claw->x ? 2 : 1;
  if (num == 1) {
    angle = -30;
  } else {
    angle = 30;
    xscale = -1;
  }
}

void efectoX::on_step() {
  eng::World& w = world();
  const gancho2* claw = w.find<gancho2>();
  if (!claw || w.exists<pruebacanon>()) {
    remove();
    return;
  }
  x = claw->x + (num == 1 ? -10 : 10);
  y = claw->y - 35;
}

void efectoX::write_fields(eng::JsonWriter& w) const { w.field("num", num); }

}  // namespace game
