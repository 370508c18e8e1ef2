#include "game/play/efecto2.hpp"

#include "game/core/assets.hpp"

namespace game {

void efecto2::on_create() {
  depth = -3;
  sprite = spr("spr_efecto513");
  frame_speed = 1;
}

// Its picture has frames to spare: it ends once frame 10 has been shown.
void efecto2::on_step() {
  if (frame >= 10) remove();
}

}  // namespace game
