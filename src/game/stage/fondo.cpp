#include "game/stage/fondo.hpp"

#include <cmath>

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/play/constructor.hpp"

namespace game {

namespace {
// The last-life smoke puffs come this often.
constexpr double kSmokePeriod = 0.3 * eng::kFps;
}  // namespace

void fondo::on_create() {
  depth = 80;
  // The two cloud layers, their spawn clock (timer 1) and the smoke system are made here.
}

void fondo::lose_life() {
  vida -= 1;
  if (vida == 1) set_timer(0, kSmokePeriod);
}

void fondo::on_step() {
  eng::World& w = world();

  // The session is over: the machinery quietens and the belts stop.
  if (vida <= 0 && !w.exists_named("resultados")) {
    for (const char* s : kMachinery)
      if (playing(s)) fade(s, 0.3 * g.sonido, 800);
    if (constructor* c = w.find<constructor>()) c->dificultad = 0;
    // Unless a restart is under way, the results screen (resultados) opens here at (224, 250).
  }

  // The cloud layers sink with the scenery's scroll here.

  // The lantern turns freely near upright and is pulled back past 10 degrees either way.
  angle += swing;
  if (angle > 10) swing -= 0.006 * std::fabs(angle);
  if (angle < -10) swing += 0.006 * std::fabs(angle);

  // The glow pulses faster as lives are lost.
  halo += 0.02 + (3 - vida) / 50;
  if (halo > 1.5) halo = -1.5;

  // The pause button's touch zone is read here.

  // The lantern hangs from the stall's awning and dips with it.
  imagen += 0.5;
  if (imagen > 30) imagen = 0;
  if (imagen >= 18 && imagen < 20) {
    corregirfarol = -1;
  } else if (imagen >= 20 && imagen < 28) {
    corregirfarol = -2;
  } else if (imagen >= 28 && imagen < 30) {
    corregirfarol = -1;
  } else if (imagen == 30) {
    corregirfarol = 0;
  }
}

void fondo::on_timer(int n) {
  if (n != 0) return;
  // A smoke puff leaves the lantern's glow here.
  if (vida == 1) set_timer(0, kSmokePeriod);
}

void fondo::on_draw() {
  // The crane, stall, lantern, charge lamps and points are painted here.
}

void fondo::write_fields(eng::JsonWriter& w) const {
  w.field("vida", vida).field("combo", combo).field("shiba", shiba).field("imagen", imagen);
  w.field("corregirfarol", corregirfarol).field("angle", angle).field("swing", swing);
  w.field("halo", halo);
}

}  // namespace game
