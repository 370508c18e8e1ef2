/*
 * Shrinks the stamp by a tenth each step until it lands, then hands it over to the results object
 * and removes itself.
 */
#include "game/results/record.hpp"

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/results/resultados.hpp"
#include "game/stage/screenshake2.hpp"

namespace game {

void record::on_create() {
  play("snd_record");
  depth = kResultsDepth - 1;  // in front of the scroll
}

void record::on_step() {
  if (tama <= 1) return;
  tama *= 0.9;
  // Lands once another shrink would reach 1 or less: from 12, that is the 23rd step, at about
  // 1.06.
  if (tama * 0.9 > 1) return;
  eng::World& w = world();
  if (resultados* r = w.find<resultados>()) r->record = 2;
  w.create<screenshake2>(x, y);
  remove();
}

void record::on_draw() {
  canvas_of(*this).sprite(spr("spr_marco_res"), 0, x, y, tama, tama, 0, eng::kWhite, kStampAlpha);
}

void record::write_fields(eng::JsonWriter& w) const { w.field("tama", tama); }

}  // namespace game
