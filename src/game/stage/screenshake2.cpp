/*
 * Jolts the view's top at random each step, ever more weakly, then removes itself.
 */
#include "game/stage/screenshake2.hpp"

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/globals.hpp"
#include "game/kinds.hpp"
#include "game/stage/screenshake.hpp"

namespace game {

void screenshake2::on_create() { agitar = on_results(world()) ? 10 : 5; }

void screenshake2::on_step() {
  eng::World& w = world();
  eng::Rect& view = w.display().view;
  // Restarting from home each step keeps the jolts from adding up.
  view.y = shake_home_y(view);
  view.y += w.rng().random_range(-agitar, agitar);
  agitar *= 0.9;
  // An amplitude of 5 settles on step 31, 10 on step 38.
  if (agitar <= kShakeSettled) {
    view.y = g.winy;
    remove();
  }
}

void screenshake2::write_fields(eng::JsonWriter& w) const { w.field("agitar", agitar); }

}  // namespace game
