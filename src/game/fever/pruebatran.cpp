#include "game/fever/pruebatran.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/json.hpp"
#include "engine/maths.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/play/agarre3.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"

namespace game {

namespace {

constexpr double kStore = 318;      // the far side of the crane's body, where it turns
constexpr double kStored = 287;     // where the leaving head is put away
constexpr double kGameStart = 247;  // where the head waits before the first game

// The claw's mount on the jib, where the head hangs from.
double mount_point(const gancho2& claw) {
  const double r = std::fabs(claw.rot);
  return std::ceil(160 + 3 * std::fabs(claw.movi) + claw.rot +
                   60 * r * eng::sin(r * std::numbers::pi / 180));
}

}  // namespace

void pruebatran::on_create() {
  eng::World& w = world();
  if (agarre3* grip = w.find<agarre3>()) grip->visible = false;
  const gancho2* claw = w.find<gancho2>();
  const constructor* c = w.find<constructor>();
  if (claw && claw->sobre > 0) {
    cambio = 0;
  } else if (c && c->cuenta == 0) {
    cambio = 2;
    visible = true;
  } else {
    cambio = 1;
  }
  imagen = cambio == 0 ? 0 : 4;
  depth = cambio == 0 ? kFront : kBehind;
  if (cambio == 0 && claw) x = claw->x;
  if (cambio == 1) x = kStored;
  if (cambio == 2) x = kGameStart;
  if (claw) y = mount_point(*claw);
}

void pruebatran::on_step() {
  eng::World& w = world();
  gancho2* claw = w.find<gancho2>();
  if (!claw) return;
  y = mount_point(*claw);
  if (cambio == 0) {
    leave();
    return;
  }
  if (cambio == 2) {
    // Until it is in place the claw waits, parked and out of sight.
    visible = true;
    claw->visible = false;
    if (agarre3* grip = w.find<agarre3>()) grip->visible = false;
    claw->gancho = ClawState::Parked;
    come_back(*claw, 0.2, 5, 2);
  } else {
    come_back(*claw, 0.1, 2, 1);
  }
}

void pruebatran::leave() {
  imagen = std::min(imagen + 0.1, 4.0);
  if (depth == kFront) {
    if (x < kStore) x += 5;
    if (imagen > 3) depth = kBehind;
  } else {
    x = std::max(x - 1, kStored);
    if (x == kStored) remove();
  }
}

// Behind the crane it runs out to the far side, unfolds as it comes round to the front and
// runs in to the claw: `turn` frames of unfolding and `run_out`, `run_in` units per frame.
void pruebatran::come_back(gancho2& claw, double turn, double run_out, double run_in) {
  if (depth == kBehind) {
    x = std::min(x + run_out, kStore);
    if (x == kStore) {
      imagen -= turn;
      if (imagen < 2) depth = kFront;
    }
    return;
  }
  imagen = std::max(imagen - turn, 0.0);
  if (std::fabs(x - claw.x) <= run_in) {
    x = claw.x;
    hand_over(claw);
  } else {
    x -= run_in;
  }
}

void pruebatran::hand_over(gancho2& claw) {
  claw.swing = -2;
  if (agarre3* grip = world().find<agarre3>()) {
    grip->visible = true;
    grip->angle = 0;
  }
  claw.angle = 0;
  claw.visible = true;
  if (cambio == 2) claw.gancho = ClawState::Ready;  // play begins
  remove();
}

void pruebatran::on_draw() {
  world().canvas().sprite(spr("sprite117"), imagen, x, y);
}

void pruebatran::write_fields(eng::JsonWriter& w) const {
  w.field("cambio", cambio).field("imagen", imagen);
}

}  // namespace game
