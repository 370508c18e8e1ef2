#include "game/stage/base.hpp"

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/frontend/yatai.hpp"
#include "game/play/constructor.hpp"
#include "game/stage/bol.hpp"
#include "game/stage/dragon.hpp"

namespace game {

void base::on_create() { depth = 25; }

void base::on_step() {
  const constructor* c = world().find<constructor>();
  // It sinks with the tower: the director spends the budget before the tower and the statue
  // look at it, so both follow it while any is left (waiting for more than one unit would
  // leave the bowl a unit behind the tower at every placement).
  if (c && c->bajar > 0) y += 1;
  // 110 steps of 0.4 make 44, give or take the rounding of the sum.
  imagen += 0.4;
  if (imagen > 44 - 1e-9) imagen = 0;
  cola += 0.15;
  if (cola > 10) cola = 0;
  if (y > 690) remove();
}

void base::on_draw() {
  eng::World& w = world();
  // The title stall paints its own bowl and columns while it lives.
  if (w.exists<yatai>()) return;
  eng::Canvas& c = w.canvas();
  if (!w.exists<bol>()) c.sprite(spr("spr_bol"), 0, x - 1, y);
  if (w.exists<dragon>()) return;
  // The neck rises and falls once a cycle; the head's frames follow it.
  const double k = imagen <= 22 ? imagen : 44 - imagen;
  c.sprite(spr("spr_cuello"), imagen, x + 41, y - 42 - k / 3.6);
  c.sprite(spr("spr_columna2"), 0, x + 23, y + 141);
  c.sprite(spr("spr_columna1"), 0, x + 23, y + 142);
  c.sprite(spr("spr_cabeza"), imagen, x + 98, y - 27);
  c.sprite(spr("spr_cola"), cola, x - 25, y + 137);
  c.sprite(spr("spr_cuerpo"), imagen / 4.5, x - 39, y + 19);
}

void base::write_fields(eng::JsonWriter& w) const {
  w.field("imagen", imagen).field("cola", cola);
}

}  // namespace game
