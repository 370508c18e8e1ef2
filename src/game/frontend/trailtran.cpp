#include "game/frontend/trailtran.hpp"

#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/frontend/sushitran.hpp"
#include "game/play/sushi.hpp"

namespace game {

void trailtran::on_create() {
  depth = 2;
  frame_speed = 0;
  const sushitran* s = world().nearest<sushitran>(x, y);
  const int k = s ? s->tipo : kRice;
  angle = s ? s->angle : 0;
  if (k == kShrimp) {
    sprite = spr("spr_trailgamba");
  } else {
    // One frame per kind, the shrimp left out.
    sprite = spr("spr_trail");
    frame = k < kShrimp ? k - 1 : k - 2;
  }
}

}  // namespace game
