/*
 * Advances and draws a belt's animation from its head block alone; other blocks return early from
 * both on_step() and on_draw(). During fever the frame stands still and the belt is drawn as a
 * flat shade.
 */
#include "game/play/belt.hpp"

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/palette.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"

namespace game {

void belt::on_create() {
  sprite = spr("spr_suelo");
  draws = head();  // the head block draws the whole belt
}

void belt::on_step() {
  if (!head() || in_fever(world())) return;
  const constructor* c = world().find<constructor>();
  if (!c) return;
  if (c->mover > 0) {
    imagen += 1;
    if (right_ && y < 350) loop("snd_cinta0");
  }
  // At difficulty 2 the frame gains 0.3 a step, or 1.3 while mover is positive.
  imagen += 0.15 * c->dificultad;
  if (imagen > 7) imagen = 0;
}

void belt::on_draw() {
  if (!head()) return;
  eng::Canvas& c = world().canvas();
  const int image = right_ ? spr("spr_cinta2") : spr("spr_cinta");
  // The right-running belt plays its frames in reverse.
  const double f = right_ ? 7 - imagen : imagen;
  const double bx = right_ ? x - 6 : x - 2;
  if (in_fever(world())) {
    c.sprite_flat(image, f, bx, y + 1, 1, 1, 0, kFeverShade, 1);
  } else {
    c.sprite(image, f, bx, y + 1);
  }
}

void belt::write_fields(eng::JsonWriter& w) const { w.field("imagen", imagen); }

}  // namespace game
