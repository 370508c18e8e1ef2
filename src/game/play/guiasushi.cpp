#include "game/play/guiasushi.hpp"

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/play/fantasma.hpp"

namespace game {

namespace {
constexpr double kStageExit = 630;
}  // namespace

// The claw's aiming cursor reads as "aim here".
void guiasushi::on_create() {
  sprite = spr("spr_cursor");
  frame_speed = 0;
  depth = -3;
}

void guiasushi::on_step() {
  eng::World& w = world();
  if (const fantasma* top = w.nearest<fantasma>(x, y)) x = top->x;
  if (!w.place<fantasma>(*this, x, y + 1)) {
    y += 2;
    if (y > kStageExit) remove();  // no tower to land on
    return;
  }
  alpha -= 0.1;
  if (alpha < 0.1) {
    // At the tutorial's step 11 (tuto) a new marker drops from (x of the nearest tower piece, 160).
    remove();
  }
}

void guiasushi::write_fields(eng::JsonWriter& w) const { w.field("alpha", alpha); }

}  // namespace game
