#include "game/stage/bol.hpp"

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"

namespace game {

namespace {
constexpr double kRest = 302;  // where the statue holds it: the tower's first piece stands here
}

void bol::on_create() {
  sprite = spr("spr_bol");
  frame_speed = 0;
  vspeed = -4;
  angle = 30;
}

void bol::on_step() {
  if (y < kRest) {
    angle -= 2;
    vspeed += 0.35;
  }
  if (y + vspeed >= kRest) {
    y = kRest;
    vspeed = 0;
    angle = 0;
    play("snd_bol2");
    remove();
  }
}

void bol::write_fields(eng::JsonWriter& w) const {
  w.field("vspeed", vspeed).field("angle", angle);
}

}  // namespace game
