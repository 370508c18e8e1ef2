#include "game/game.hpp"

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/avisoguardar.hpp"
#include "game/core/display_fit.hpp"
#include "game/core/globals.hpp"
#include "game/core/inicio.hpp"
#include "game/core/inicioPC.hpp"
#include "game/frontend/pausab.hpp"
#include "game/frontend/reinicio.hpp"
#include "game/frontend/yatai.hpp"
#include "game/kinds.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"
#include "game/play/stage_layout.hpp"
#include "game/stage/base.hpp"
#include "game/stage/camera.hpp"
#include "game/stage/cuerda.hpp"
#include "game/stage/object33.hpp"

namespace game {

namespace {

// The stage's fixed contents, in their order.
void build_stage(eng::World& w) {
  if (setup.desktop_boot) {
    w.create<inicioPC>(0, 0);
  } else {
    w.create<inicio>(0, 0);
  }
  // The director stands above the tower: the warning mark goes over the tower piece nearest it.
  w.create<constructor>(228, -200);
  w.create<gancho2>(296, 199);
  build_belts_and_floor(w);
  w.create<yatai>(240, 550);
  w.create<pausab>(0, 0);
  // The statue: its bowl is drawn at x 204, where the falling bowl lands, centred on the axis 228.
  w.create<base>(205, 302);
  // The landscape stands higher on the title; the stall's rise brings it down to 285.
  w.create<object33>(0, 225);
  w.create<cuerda>(262, 166);
  w.create<avisoguardar>(0, 0);
}

}  // namespace

void start(eng::World& w, const LaunchOptions& opts) {
  all_kinds();  // every kind's id is handed out now, in the list's order
  w.set_stage_builder(build_stage);
  // The evening sky between the director's bands.
  w.set_background({240, 219, 192});
  w.set_camera(camera);
  w.set_restart_hook([](eng::World&) { g = Globals{}; });
  if (opts.start_play) {
    // As if the results screen's play-again disc had just covered the screen: it carries over
    // into the first stage and shrinks away over it.
    eng::Display probe = w.display();
    fit_display(probe, true);
    g.altura = probe.view.h;
    reinicio* r = w.create<reinicio>(0, 0);
    r->x = 160;
    r->y = 400;
    r->inicio = 0;
    r->transi = r->alto;
    r->cambio = 1;
  }
  w.start();
}

void dump_globals(eng::JsonWriter& w) {
  w.key("globals").begin_object();
  w.field("anchura", g.anchura).field("altura", g.altura).field("winx", g.winx);
  w.field("winy", g.winy).field("idioma", g.idioma).field("sonido", g.sonido);
  w.field("guide", g.guide);
  w.end_object();
}

}  // namespace game
