/*
 * Picks the nearest tower piece once, at creation, then copies its height every step.
 */
#include "game/play/efecto21.hpp"

#include "game/core/assets.hpp"
#include "game/play/fantasma.hpp"

namespace game {

void efecto21::on_create() {
  depth = -3;
  sprite = spr("spr_efecto21");
  frame_speed = 1.2;
  madre_ = eng::World::ref(world().nearest<fantasma>(x, y));
}

void efecto21::on_step() {
  // With no piece to follow, the sparkle keeps its last height.
  if (const fantasma* m = world().get(madre_)) y = m->y;
}

}  // namespace game
