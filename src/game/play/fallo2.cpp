#include "game/play/fallo2.hpp"

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/play/fantasma.hpp"
#include "game/play/piece_marks.hpp"
#include "game/play/sushi.hpp"

namespace game {

namespace {
constexpr double kBaseAxis = 228;  // the tower's axis before its first piece
}  // namespace

void fallo2::on_create() {
  eng::World& w = world();
  depth = -3;
  frame_speed = 0;
  if (const sushi* s = w.nearest<sushi>(x, y)) sprite = s->sprite;
  // It tumbles off the side of the tower it missed on: of the piece below, or of the base.
  const fantasma* below = w.nearest<fantasma>(x, y + 1);
  const double from = below ? below->x : kBaseAxis;
  if (x < from) hspeed = w.rng().random_range(-3, -1);
  if (x > from) hspeed = w.rng().random_range(1, 3);
}

void fallo2::on_step() {
  if (hspeed > 0) {
    hspeed -= 0.02;
    angle -= 4;
  } else if (hspeed < 0) {
    hspeed += 0.02;
    angle += 4;
  }
  vspeed += 0.2;
  if (y > 630) remove();
}

void fallo2::on_draw() {
  draw_self();
  draw_mark(*this);
}

void fallo2::write_fields(eng::JsonWriter& w) const {
  w.field("hspeed", hspeed).field("vspeed", vspeed).field("angle", angle);
}

}  // namespace game
