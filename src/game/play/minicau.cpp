#include "game/play/minicau.hpp"

#include <cmath>

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/play/testsushi.hpp"

namespace game {

void minicau::on_create() {
  depth = 79;
  const testsushi* warning = world().find<testsushi>();
  // The warning peels a scrap off as its scroll wraps from 90 to 0.
  coordinar = warning && warning->cantidad != 90 ? warning->cantidad : 0;
}

void minicau::on_step() {
  cantidad += 1;
  if (cantidad == 90) remove();
}

// The scrap continues the strip's tape upward (its last row meets the strip's top), growing a
// row a frame and then shrinking to nothing.
void minicau::on_draw() {
  const testsushi* warning = world().find<testsushi>();
  if (!warning) return;
  const double rows = cantidad < 25 ? cantidad : 25 - (0.4 * cantidad - 10);
  world().canvas().sprite_part(spr("spr_caution"), 0, 0, coordinar, 16, rows,
                               warning->strip_x(), kStripTop - cantidad, 1, 1, eng::kWhite,
                               std::fabs(warning->opa));
}

void minicau::write_fields(eng::JsonWriter& w) const {
  w.field("cantidad", cantidad).field("coordinar", coordinar);
}

}  // namespace game
