#include "game/stage/cuerda.hpp"

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/stage/puntocuerda.hpp"

namespace game {

void cuerda::on_create() {
  x = 262;
  y = 166;
  depth = -85;
  // Eleven points 20 apart: the claw end first, the fixed end last.
  for (int i = 0; i <= 10; ++i) {
    puntocuerda* p = world().create<puntocuerda>(62 + 20 * i, 161);
    p->orden = i + 1;
    p->ancla = i == 0 ? 1 : i == 10 ? 2 : 0;
  }
}

void cuerda::write_fields(eng::JsonWriter& w) const { w.field("distancia", distancia); }

}  // namespace game
