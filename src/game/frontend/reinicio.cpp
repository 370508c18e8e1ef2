/*
 * Runs the restart as one radius, transi, that climbs to alto, has the stage rebuilt once at its
 * peak, then falls until the object removes itself.
 */
#include "game/frontend/reinicio.hpp"

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/kinds.hpp"
#include "game/play/constructor.hpp"

namespace game {

void reinicio::on_create() {
  play("snd_transisol2");
  depth = -50;
  alto = g.altura / 2 + 130;
  transi = 0;
  cambio = 0;
}

void reinicio::on_step() {
  if (cambio == 0) {
    if (transi < alto) transi += 8;
    // Looks one step ahead: with alto 370, reaching 368 snaps to 370.
    if (transi + 8 > alto) {
      transi = alto;
      cambio = 1;
      world().rebuild_stage(this);
    }
  }
  // Not an else, so shrinking starts in the same step as the rebuild.
  if (cambio == 1 && transi > 0) {
    transi -= 8;
    if (transi - 8 <= 0) {
      if (!on_title(world())) {
        if (constructor* c = world().find<constructor>()) c->inicio = StagePhase::Play;
      }
      remove();
    }
  }
}

void reinicio::on_draw() {
  const double r = transi;
  // Up to radius 47 the disc's top edge stays at 240 while its centre sinks.
  const double cy = r <= 47 ? 240 + r : 287;
  eng::Canvas& c = world().canvas();
  c.circle(180, cy, 1.1 * r, {250, 90, 90}, 0.3);
  c.circle(180, cy, r, {250, 90, 90}, 1);
}

void reinicio::write_fields(eng::JsonWriter& w) const {
  w.field("inicio", inicio).field("alto", alto).field("transi", transi).field("cambio", cambio);
}

}  // namespace game
