/*
 * Fills the globals that a stage reads from the save file and the display, then removes its own
 * object. The save is repaired first, so the later reads find their keys. The view is fitted
 * before its rectangle is copied to g, since that copy is made once and would otherwise hold the
 * old view.
 */
#include "game/core/inicio.hpp"

#include "engine/world.hpp"
#include "game/core/display_fit.hpp"
#include "game/core/globals.hpp"
#include "game/core/save_file.hpp"
#include "game/frontend/reinicio.hpp"
#include "game/tutorial/tutorial.hpp"
#include "game/tutorial/tutre.hpp"

namespace game {

void repair_save(bool with_musica) {
  SaveFile f;
  // The first-run values go in only when the whole section is absent, so stored settings are left
  // alone. The writes reach the shared save when f is destroyed on return.
  if (!f.has_section("guardar1")) {
    f.write("guardar1", "idioma", setup.os_language == "es" ? 1 : 0);
    f.write("guardar1", "sonido", 1);
    f.write("guardar1", "tutorial", 1);
  }
  // Tested by key, outside the block above, so a save that has guardar1 but lacks this key gains
  // it too.
  if (!f.has_key("guardar1", "tutorialrecov")) f.write("guardar1", "tutorialrecov", 1);
  if (with_musica && !f.has_key("guardar1", "musica")) f.write("guardar1", "musica", 1);
  if (!f.has_section("lgs")) {
    for (int i = 0; i <= 20; ++i) f.write("lgs", "lg" + std::to_string(i), 0);
  }
  if (!f.has_section("guardar2")) {
    for (const char* k : {"r", "n", "pt", "ct", "pft"}) f.write("guardar2", k, 0);
  }
}

bool restarting_into_play(const eng::Object& self) {
  const reinicio* r = self.world().find<reinicio>();
  return r && r->inicio == 0;
}

void inicio::on_create() {
  eng::World& w = world();
  eng::Display& d = w.display();
  const eng::Rect a = button_area(d);
  w.input().clear_virtual_keys();
  w.input().add_virtual_key(eng::kKeyUp, a.x, a.y, a.w, a.h);

  repair_save(true);
  double tutorial_flag, tutre_flag, sound_flag;
  {
    SaveFile f;
    tutorial_flag = f.read("guardar1", "tutorial", 1);
    tutre_flag = f.read("guardar1", "tutorialrecov", 1);
    sound_flag = f.read("guardar1", "sonido", 1);
    g.idioma = f.read("guardar1", "idioma", 0) == 1 ? 1 : 0;
  }

  g.sonido = sound_flag == 1 ? 1 : 0;
  w.audio().set_group_gain(g.sonido);

  fit_display(d, restarting_into_play(*this));
  g.anchura = d.view.w;
  g.altura = d.view.h;
  g.winx = d.view.x;
  g.winy = d.view.y;

  if (tutorial_flag == 1) w.create<tutorial>(224, 144);
  if (tutre_flag == 1) w.create<tutre>(224, 244);
  remove();
}

}  // namespace game
