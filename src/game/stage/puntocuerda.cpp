#include "game/stage/puntocuerda.hpp"

#include <cmath>
#include <numbers>

#include "engine/json.hpp"
#include "engine/maths.hpp"
#include "engine/world.hpp"
#include "game/frontend/yatai.hpp"
#include "game/play/gancho2.hpp"
#include "game/play/nearest_notme.hpp"
#include "game/stage/cuerda.hpp"

namespace game {

namespace {

constexpr double kFixedX = 262;  // where the cable hangs from the jib
constexpr double kClawEndX = 62;  // where the claw end is strung
constexpr double kStep = 5;       // a hanging point's sideways speed, units per frame
constexpr eng::Color kCable{65, 72, 81};

// How far a hanging point hangs, by its place from the nearer end (2..6): at a full span of
// 200 it hangs at `rest`, and `slack` more for every unit the span is shorter.
struct Sag {
  double rest, slack;
};
constexpr Sag kSag[7] = {{}, {}, {196, 0.07}, {218, 0.15}, {230, 0.27}, {236, 0.3}, {238, 0.3}};

}  // namespace

void puntocuerda::on_create() {
  depth = 81;
  if (x > kClawEndX) multi = 200 / (x - kClawEndX);
  set_timer(0, 1);
  // The cable comes after the title stall on the stage, too late for the stall to hide it:
  // while the stall shows, it starts hidden, and the stall shows it when the crane is built.
  if (world().exists<yatai>()) visible = false;
}

void puntocuerda::on_timer(int n) {
  if (n == 0) union_ = eng::World::ref(nearest_notme<puntocuerda>(*this));
}

void puntocuerda::on_step() {
  eng::World& w = world();
  const gancho2* claw = w.find<gancho2>();
  cuerda* cable = w.find<cuerda>();
  if (!claw || !cable) return;
  const double rot = claw->rot, movi = claw->movi;

  if (ancla == 1) {
    cable->distancia = kFixedX - x;
    x = claw->x + 10;
  }
  if (x < 60) {
    x = 60;
    hspeed = 0;
  }

  if (ancla == 0) {
    const double span = std::fabs(cable->distancia);
    const Sag& s = kSag[std::min(orden, 12 - orden)];
    y = s.rest + s.slack * (200 - span) + 3 * rot + std::fabs(3 * movi);
    // Spread evenly between the ends by its place along the cable.
    const double target = kFixedX - (cable->distancia - cable->distancia / multi);
    if (std::fabs(target - x) <= kStep) {
      x = target;
      hspeed = 0;
    } else {
      hspeed = target > x ? kStep : -kStep;
    }
  } else {
    const double tilt = 5 * rot * std::numbers::pi / 180;
    y = 160 + (kFixedX - x) * 0.04 + std::fabs(3 * movi) - 5 * rot * eng::sin(tilt);
    if (ancla == 2) x = kFixedX - 3 * rot;
  }
}

void puntocuerda::on_draw() {
  eng::Canvas& c = world().canvas();
  if (const puntocuerda* u = world().get(union_)) c.line(x, y, u->x, u->y, 4, kCable);
  c.circle(x, y, 2, kCable);
}

void puntocuerda::write_fields(eng::JsonWriter& w) const {
  const puntocuerda* u = world().get(union_);
  w.field("orden", orden).field("ancla", ancla).field("multi", multi);
  w.field("union", u ? u->orden : 0).field("hspeed", hspeed);
}

}  // namespace game
