#include "game/frontend/yatai.hpp"

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/inicio.hpp"
#include "game/core/save_file.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"

namespace game {

void yatai::on_create() {
  {
    SaveFile f;
    mus = f.read("guardar1", "musica", 1);
  }
  eng::World& w = world();
  if (restarting_into_play(*this)) {
    if (gancho2* claw = w.find<gancho2>()) claw->gancho = 0;
    for (const char* s : kMachinery) fade(s, g.sonido, 0);
    loop("snd_motor0");
    if (constructor* c = w.find<constructor>()) c->set_timer(1, 1);
    remove();
    return;
  }
  loop("snd_motor4");
  loop("snd_tema3");
  fade("snd_tema3", mus == 0 ? 0 : 0.8, 0);
  if (mus == 0) fade("snd_motor4", 0, 0);
  x = 240;
  y = 550;
}

void yatai::on_step() {
  // While the stall lives the claw stays parked.
  if (gancho2* claw = world().find<gancho2>()) claw->gancho = 6;
}

void yatai::write_fields(eng::JsonWriter& w) const { w.field("mus", mus); }

}  // namespace game
