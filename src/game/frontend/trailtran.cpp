/*
 * Starts a trail with the nearest sushitran's kind and angle, or as unrotated rice without one.
 */
#include "game/frontend/trailtran.hpp"

#include "engine/world.hpp"
#include "game/frontend/sushitran.hpp"
#include "game/play/sushi.hpp"

namespace game {

void trailtran::on_create() {
  depth = 2;
  const sushitran* s = world().nearest<sushitran>(x, y);
  follow(s ? s->tipo : kRice, s ? s->angle : 0);
}

}  // namespace game
