#include "game/core/inicioPC.hpp"

#include "engine/world.hpp"
#include "game/core/display_fit.hpp"
#include "game/core/globals.hpp"
#include "game/core/inicio.hpp"

namespace game {

void inicioPC::on_create() {
  eng::World& w = world();
  w.input().clear_virtual_keys();
  w.input().add_virtual_key(eng::kKeyUp, 0, 37, 360, 553);
  repair_save(false);
  g.idioma = 0;
  w.audio().set_master_gain(0);

  // The window is 1080 x 1920: the 9:16 case of the fit, which also gives the play objects the
  // sound setting and view globals that they read.
  eng::Display& d = w.display();
  d.display_w = d.surface_w = 1080;
  d.display_h = d.surface_h = 1920;
  fit_display(d, restarting_into_play(*this));
  g.sonido = 0;
  w.audio().set_group_gain(0);
  g.anchura = d.view.w;
  g.altura = d.view.h;
  g.winx = d.view.x;
  g.winy = d.view.y;
  remove();
}

}  // namespace game
