#include "game/stage/farol.hpp"

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"

namespace game {

void farol::on_create() {
  depth = -1;
  // The stage object's full-lives lantern: the stall's lantern becomes it in play.
  sprite = spr("spr_farol");
  frame_speed = 0;
  set_timer(0, 1);
}

void farol::on_step() {
  // Pulled back towards upright in proportion to its tilt: a swing that never dies down.
  angle += swing;
  swing -= 0.02 * angle;
}

void farol::on_timer(int n) {
  if (n != 0) return;
  const eng::Rect& v = world().display().view;
  g.anchura = v.w;
  g.altura = v.h;
  g.winx = v.x;
  g.winy = v.y;
}

void farol::write_fields(eng::JsonWriter& w) const {
  w.field("swing", swing).field("angle", angle);
}

}  // namespace game
