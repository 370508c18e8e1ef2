/*
 * Copies the tower top's look when created, then follows that piece for as long as its reference
 * resolves. A step counter gates the drawing, and timer 0 ends the flash after kLength frames.
 */
#include "game/play/sombra.hpp"

#include "engine/json.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/play/fantasma.hpp"
#include "game/play/sushi.hpp"

namespace game {

namespace {
constexpr int kLength = 21;  // frames: 8 on, 6 off, 7 on
}  // namespace

void sombra::on_create() {
  eng::World& w = world();
  depth = -2;
  frame_speed = 0;
  const fantasma* top = w.nearest<fantasma>(180, g.winy);
  // Held as a Ref because the piece can be removed while the flash still runs.
  madre = eng::World::ref(top);
  if (top) {
    x = top->x;
    y = top->y;
    sprite = top->sprite;
    angle = top->angle;
  }
  play("snd_comandabien2");
  set_timer(0, kLength);
}

// A tower piece that has left the stage leaves the flash where it was.
void sombra::on_step() {
  parpadeo += 1;
  // Counts 0 to 7 draw and 8 to 13 do not, so one blink takes 14 steps.
  if (parpadeo == 14) parpadeo = 0;
  if (const fantasma* m = world().get(madre)) {
    x = m->x;
    y = m->y;
    angle = m->angle;
    xscale = m->xscale;
    yscale = m->yscale;
  }
}

void sombra::on_draw() {
  if (parpadeo > 7) return;
  // Judged from the sprite copied at creation, so it still works once the piece is gone.
  const bool rice = kind_of_sprite(sprite) == kRice;
  world().canvas().sprite_flat(sprite, frame, x, y, xscale, yscale, angle,
                               rice ? eng::kBlack : eng::kWhite, rice ? 0.6 : 0.8);
}

void sombra::on_timer(int n) {
  if (n == 0) remove();
}

void sombra::write_fields(eng::JsonWriter& w) const {
  w.field("madre", static_cast<double>(madre.id)).field("parpadeo", parpadeo);
}

}  // namespace game
