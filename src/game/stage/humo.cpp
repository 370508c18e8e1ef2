#include "game/stage/humo.hpp"

#include <algorithm>

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"

namespace game {

void humo::on_create() {
  depth = 81;
  sprite = spr("spr_humo");
  frame = world().rng().irandom(4);
  frame_speed = 0.2;
  xscale = yscale = 0.3;
  hspeed = 0.7;
}

void humo::on_step() {
  // The chimney's draught carries it a little to the right, then it only rises.
  if (hspeed > 0) hspeed = std::max(0.0, hspeed - 0.02);
  y -= 0.5;
  yscale = xscale;
  alpha -= 0.008;
  if (alpha > 0.8 && xscale < 1) xscale *= 1.1;
  if (alpha < 0.6) xscale *= 0.99;

  // It sways: the sideways speed swings between -0.4 and 0.4.
  if (mover[1] == 0) {
    mover[0] -= 0.01;
    if (mover[0] < -0.4) mover[1] = 1;
  } else {
    mover[0] += 0.01;
    if (mover[0] > 0.4) mover[1] = 0;
  }
  x += mover[0];

  if (alpha < 0.05) remove();
}

void humo::write_fields(eng::JsonWriter& w) const {
  w.field("hspeed", hspeed).field("alpha", alpha).field("xscale", xscale);
  w.array("mover", mover, 2);
}

}  // namespace game
