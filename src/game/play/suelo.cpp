#include "game/play/suelo.hpp"

#include "game/core/assets.hpp"

namespace game {

void suelo::on_create() { sprite = spr("spr_suelo"); }

}  // namespace game
