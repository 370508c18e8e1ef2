#include "game/tutorial/tutre.hpp"

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/save_file.hpp"
#include "game/fever/efecto.hpp"
#include "game/fever/efectoencender.hpp"
#include "game/play/claw_rates.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"
#include "game/stage/object33.hpp"
#include "game/stage/zoom.hpp"
#include "game/tutorial/efectotut.hpp"

namespace game {

namespace {

constexpr const char* kClawLoops[] = {"snd_movergancho1a", "snd_movergancho2a",
                                      "snd_movergancho3a", "snd_movergancho4a"};

}  // namespace

tutre::~tutre() { free_image(world().canvas(), pausafondotut); }

void tutre::on_step() {
  eng::World& w = world();
  // While the lesson holds the game frozen the pause button is out of reach, so the space bar
  // is the way out: it restarts the whole game (the flag stays set, so the lesson waits again).
  // Before that the game is in play and a stray Space must not throw it away.
  if (activar == 2 && w.input().pressed(eng::kKeySpace)) {
    w.restart_game();
    return;
  }
  if (activar == 1) {
    freeze();
  } else if (activar == 3) {
    finish();
  }
}

void tutre::freeze() {
  eng::World& w = world();
  for (const char* s : kMachinery)
    if (playing(s)) fade(s, 0.3 * g.sonido, 0);
  // The fog and the claw are found while they are still active.
  for (object33* o : w.all<object33>()) o->fog_update(false);
  free_image(w.canvas(), pausafondotut);
  pausafondotut = w.canvas().snapshot();
  const gancho2* claw = w.find<gancho2>();
  const eng::Vec2 j = claw ? efecto::jaws(*claw) : eng::Vec2{x, y};
  for (const char* s : kClawLoops) stop(s);
  w.deactivate_all_except(this);
  w.create<efectotut>(j.x, j.y);
  play("snd_reactiva");
  activar = 2;
}

void tutre::finish() {
  eng::World& w = world();
  w.activate_all();
  for (object33* o : w.all<object33>()) o->fog_update(true);
  double musica = 1;
  {
    SaveFile f;
    f.write("guardar1", "tutorialrecov", 0);
    musica = f.read("guardar1", "musica", 1);
  }
  if (musica == 1) {
    fade("snd_tema3", 0.8, 0);
    fade("snd_motor4", 1, 0);
  }
  for (const char* s : kMachinery) fade(s, g.sonido, 0);
  free_image(w.canvas(), pausafondotut);
  play_at("snd_brillo", 0.7);
  // The miss that started the lesson is recovered as if the player had timed it in play.
  for (efecto* ring : w.all<efecto>()) {
    if (ring->orientar != 1) continue;
    if (!w.exists<zoom>()) w.create<zoom>(ring->x, ring->y);
    const constructor* c = w.find<constructor>();
    if (gancho2* claw = w.find<gancho2>())
      claw->velocidad = claw::recovered_speed(c ? c->dificultad : 0);
    ring->radio = 0;
    ring->radio2 = 0;
    ring->brillo = 1;
    break;
  }
  remove();
}

void tutre::on_draw() {
  eng::World& w = world();
  if (activar != 2 || !w.canvas().image_exists(pausafondotut)) return;
  const eng::Rect& v = w.display().drawn;
  w.canvas().image_stretched(pausafondotut, v.x, v.y, v.w, v.h);
}

void tutre::write_fields(eng::JsonWriter& w) const {
  w.field("activar", activar).field("pausafondotut", pausafondotut);
}

}  // namespace game
