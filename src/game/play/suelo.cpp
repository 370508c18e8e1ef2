#include "game/play/suelo.hpp"

#include "game/core/assets.hpp"

namespace game {

// Not drawn at all, so the frame's drawing passes over the floor blocks.
void suelo::on_create() {
  sprite = spr("spr_suelo");
  visible = false;
}

}  // namespace game
