/*
 * Keeps a sprite attached to the claw, 1 unit left of it and 15 above.
 */
#include "game/play/agarre3.hpp"

#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/kinds.hpp"
#include "game/play/gancho2.hpp"

namespace game {

void agarre3::on_create() {
  depth = in_tutorial(world()) ? -1 : 0;
  sprite = spr("spr_agarre3");
  frame_speed = 0;  // the claw's imagen drives the frame
}

void agarre3::on_step() {
  const gancho2* claw = world().find<gancho2>();
  // With no claw, the grip keeps its last place and frame.
  if (!claw) return;
  x = claw->x - 1;
  y = claw->y - 15;
  frame = claw->imagen;
  angle = claw->angle;
}

}  // namespace game
