#include "game/frontend/yatai.hpp"

#include <cmath>

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/inicio.hpp"
#include "game/core/language.hpp"
#include "game/core/save_file.hpp"
#include "game/fever/pruebatran.hpp"
#include "game/frontend/menutran.hpp"
#include "game/frontend/reinicio.hpp"
#include "game/play/agarre3.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"
#include "game/play/transportar_dcha.hpp"
#include "game/play/transportar_izda.hpp"
#include "game/stage/bol.hpp"
#include "game/stage/dragon.hpp"
#include "game/stage/farol.hpp"
#include "game/stage/humo.hpp"
#include "game/stage/object33.hpp"
#include "game/stage/puntocuerda.hpp"
#include "game/stage/zoomout.hpp"

namespace game {

namespace {

// The rise carries the stall from the floor to the top of the crane's mast in 45 steps.
constexpr double kFloorY = 550, kTopY = 257;
constexpr double kRiseStep = 253.0 / 45;
constexpr double kLanternTopY = 214;
constexpr double kBowlY = 302;       // where the bowl comes to rest on the statue
constexpr double kBowlRiseY = 514;   // where it rises from, 2 units a step
constexpr double kFogPlayY = 285;    // the landscape's height in play

template <class T>
void show_all(eng::World& w, bool on) {
  for (T* o : w.all<T>()) o->visible = on;
}

// The claw and its rear grip, parked out of sight while the stall stands in for the crane.
void hide_claw(eng::World& w) {
  if (gancho2* claw = w.find<gancho2>()) claw->visible = false;
  if (agarre3* grip = w.find<agarre3>()) grip->visible = false;
}

}  // namespace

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
  y = kFloorY;
  show_all<transportar_dcha>(w, false);
  show_all<transportar_izda>(w, false);
  w.create<farol>(197, 507);
  hide_claw(w);
  show_all<puntocuerda>(w, false);
}

void yatai::on_step() {
  imagen += 0.5;
  if (imagen > 60) imagen = 0;
  bob_with_the_stall();
  // While the stall lives the claw stays parked.
  if (gancho2* claw = world().find<gancho2>()) claw->gancho = 6;

  switch (modo) {
    case 0:
      idle();
      break;
    case -1:
      if (colocar >= 10) {
        modo = -2;
      } else {
        colocar += 1.5;
      }
      break;
    case -2:
      if (colocar >= 17) {
        modo = -3;
        colocar = 0;
      } else {
        colocar += 1.5;
      }
      break;
    case -3:
      // The arms unfold while the two end pieces fly off; the first to land moves us on.
      if (imagen2 < 8) imagen2 += 0.5;
      if (colocar < 11) colocar += 0.5;
      if (world().count<menutran>() < 2) {
        world().create<menutran>(x - 17, y - 64);
        world().create<menutran>(x + 16, y - 64);
      }
      break;
    case -5:
      if (colocar >= 22) {
        modo = -6;
        colocar = 18;
      } else {
        colocar += 2;
      }
      break;
    case -6:
      if (colocar > 0) colocar -= 2;
      if (colocar - 2 <= 0) {
        colocar = 0;
        play_at("snd_subirtorre", 1);
        fade("snd_subirtorre", 0.4 * g.sonido, 1200);
        modo = -7;
      }
      break;
    case -7:
      rise();
      break;
    case -8:
      if (colocar < 138) colocar += 6;
      if (colocar + 6 >= 138) {
        colocar = 0;
        modo = -9;
      }
      break;
    case -9:
      if (colocar < 154) colocar += 5;
      if (kBowlRiseY - 2 * colocar <= kBowlY) {
        eng::World& w = world();
        if (!w.exists<bol>()) {
          w.create<bol>(204, kBowlY);
          play("snd_bol");
        }
        if (!w.exists<dragon>()) w.create<dragon>(-8, 240);
      }
      if (colocar + 5 >= 154) {
        colocar = 15;
        hide_claw(world());
        world().create<pruebatran>(x, y)->visible = false;
        stop("snd_tema3");
        modo = -10;
      }
      break;
    case -10:
      if (colocar > 0) colocar -= 2;
      if (colocar - 2 <= 0) finish();
      break;
    default:
      break;
  }
}

// The lantern and the stall's top bob with the stall's animation, and the chimney puffs.
void yatai::bob_with_the_stall() {
  farol* lantern = world().find<farol>();
  if (!lantern) return;
  const double i = imagen;
  if (i == 7 || i == 21 || i == 37 || i == 51) world().create<humo>(x + 40, y - 32);
  if (i == 16.5 || i == 21.5 || i == 46.5 || i == 51.5) extra += 1;
  if (i == 25.5 || i == 55.5) extra -= 1;
  if (i == 27.5 || i == 57.5) {
    extra -= 1;
    lantern->y += 1;
  }
  if (i == 18 || i == 20 || i == 48 || i == 50) lantern->y -= 1;
  if (i == 30 || i == 60) lantern->y += 1;
}

void yatai::idle() {
  imagen2 = 0;
  colocar = 0;
  // An undamped swing of about 8 degrees either way.
  angle += 1.3 * swingclaw;
  if (angle > 0) swingclaw -= 0.005 * std::fabs(angle);
  if (angle < 0) swingclaw += 0.005 * std::fabs(angle);

  eng::World& w = world();
  const eng::Input& in = w.input();
  if (!in.pointer_released() || w.exists<reinicio>()) return;
  // Only where the touch ends counts.
  if (in.pointer_y() <= 551) {
    start_game();
    return;
  }
  // The gears (left: settings, menu 2; right: profile, menu 3) open their pausa pages here.
}

void yatai::start_game() {
  modo = -1;
  // pausab's modo becomes 1 here (the gears go) once it exists.
  play("snd_menutra");
  fade("snd_tema3", 0, mus == 1 ? 2000 : 0);
}

void yatai::rise() {
  eng::World& w = world();
  farol* lantern = w.find<farol>();
  if (colocar >= 37) {
    if (!w.exists<zoomout>()) w.create<zoomout>(0, 0);
    if (y > kTopY) {
      y -= kRiseStep;
      if (lantern) lantern->y -= kRiseStep;
      // A clunk as the stall passes each of two marks on the way up.
      for (const auto& [mark, sound] : {std::pair{452.0, "snd_colocasubir1"},
                                        std::pair{342.0, "snd_colocasubir2"}}) {
        if (y > mark && y - kRiseStep <= mark) play(sound);
      }
      if (y - kRiseStep <= kTopY) {
        y = kTopY;
        if (lantern) lantern->y = kLanternTopY;
        // The belts unfold here (trancintas, modo 1) once it exists.
        if (constructor* c = w.find<constructor>())
          c->set_timer(1, w.exists_named("tutorial") ? 40 : 1);
        play("snd_abrirtorre");
        play("snd_colocasubir3");
        play("snd_subircontrapeso");
        modo = -8;
      }
    }
  }
  if (colocar < 100) {
    colocar += 6;
    object33* land = w.find<object33>();
    if (colocar > 37 && land) land->y += 6;
    if (colocar + 6 >= 100) {
      colocar = 100;
      if (land) land->y = kFogPlayY;
    }
  }
}

void yatai::finish() {
  eng::World& w = world();
  colocar = 0;
  show_all<puntocuerda>(w, true);
  for (zoomout* z : w.all<zoomout>()) z->remove();
  for (farol* l : w.all<farol>()) l->remove();
  play("snd_colocasubir2");
  stop("snd_abrirtorre");
  if (mus == 1) stop("snd_motor4");
  loop("snd_motor0");
  if (w.exists_named("tutorial")) {
    if (constructor* c = w.find<constructor>()) c->inicio = -1;
  }
  remove();
}

void yatai::write_fields(eng::JsonWriter& w) const {
  w.field("mus", mus).field("modo", modo).field("colocar", colocar).field("imagen", imagen);
  w.field("imagen2", imagen2).field("extra", extra).field("swingclaw", swingclaw);
  w.field("angle", angle).field("click", click);
}

}  // namespace game
