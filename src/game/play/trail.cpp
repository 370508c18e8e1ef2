/*
 * Takes its look once, from the sushi nearest its starting point, then only fades. It shows
 * through 13 steps (1 - 0.39 = 0.61) and is removed on the 34th.
 */
#include "game/play/trail.hpp"

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/play/sushi.hpp"

namespace game {

void trail::on_create() {
  const sushi* s = world().nearest<sushi>(x, y);
  follow(s ? s->tipo : kRice, s ? s->angle : 0);
}

void trail::follow(int k, double piece_angle) {
  frame_speed = 0;
  angle = piece_angle;
  if (k == kShrimp) {
    sprite = spr("spr_trailgamba");
  } else {
    // One frame per kind, the shrimp left out.
    sprite = spr("spr_trail");
    // Kinds 1 to 5 take frames 0 to 4, and 7 to 9 take 5 to 7.
    frame = k < kShrimp ? k - 1 : k - 2;
  }
}

void trail::on_step() {
  tamano -= 0.03;
  draws = shows();
  if (tamano <= 0) remove();
}

void trail::on_draw() {
  // Opacity therefore starts at 0.4, not 1.
  if (shows()) world().canvas().sprite(sprite, frame, x, y, xscale, yscale, angle, colour, tamano - 0.6);
}

void trail::write_fields(eng::JsonWriter& w) const { w.field("tamano", tamano); }

}  // namespace game
