/*
 * Turns the game's classes into lists of kind ids and answers which screen the stage is on. The
 * two lists come from one template helper, are built on first call and then kept for the whole
 * run, so callers may hold the references. The order of calls matters: start() asks for
 * all_kinds() before anything is created, which fixes the ids in that list's order. The three
 * questions keep no state and look in the world afresh at each call.
 */
#include "game/kinds.hpp"

#include "engine/world.hpp"
#include "game/core/avisoguardar.hpp"
#include "game/core/inicio.hpp"
#include "game/core/inicioPC.hpp"
#include "game/fever/efecto.hpp"
#include "game/fever/efectoX.hpp"
#include "game/fever/efectoencender.hpp"
#include "game/fever/pruebacanon.hpp"
#include "game/fever/pruebatran.hpp"
#include "game/fever/transol.hpp"
#include "game/frontend/menutran.hpp"
#include "game/frontend/pausa.hpp"
#include "game/frontend/pausab.hpp"
#include "game/frontend/reinicio.hpp"
#include "game/frontend/sushitran.hpp"
#include "game/frontend/trailtran.hpp"
#include "game/frontend/trancintas.hpp"
#include "game/frontend/yatai.hpp"
#include "game/orders/comandafin.hpp"
#include "game/orders/contorno.hpp"
#include "game/orders/exc.hpp"
#include "game/play/agarre3.hpp"
#include "game/play/constructor.hpp"
#include "game/play/efecto2.hpp"
#include "game/play/efecto21.hpp"
#include "game/play/fallo2.hpp"
#include "game/play/fantasma.hpp"
#include "game/play/gancho2.hpp"
#include "game/play/guiasushi.hpp"
#include "game/play/minicau.hpp"
#include "game/play/sombra.hpp"
#include "game/play/suelo.hpp"
#include "game/play/sushi.hpp"
#include "game/play/testsushi.hpp"
#include "game/play/trail.hpp"
#include "game/play/transportar_dcha.hpp"
#include "game/play/transportar_izda.hpp"
#include "game/results/record.hpp"
#include "game/results/resultados.hpp"
#include "game/stage/aviso.hpp"
#include "game/stage/base.hpp"
#include "game/stage/bol.hpp"
#include "game/stage/cuerda.hpp"
#include "game/stage/dragon.hpp"
#include "game/stage/farol.hpp"
#include "game/stage/fondo.hpp"
#include "game/stage/humo.hpp"
#include "game/stage/marcos.hpp"
#include "game/stage/object33.hpp"
#include "game/stage/puntocuerda.hpp"
#include "game/stage/screenshake.hpp"
#include "game/stage/screenshake2.hpp"
#include "game/stage/zoom.hpp"
#include "game/stage/zoomout.hpp"
#include "game/tutorial/efectotut.hpp"
#include "game/tutorial/tutorial.hpp"
#include "game/tutorial/tutre.hpp"

namespace game {

namespace {

template <class... Kind>
std::vector<int> ids() {
  // The braces matter: a braced list is evaluated left to right, so kind_of runs in the order the
  // kinds are written. Passed as ordinary function arguments, the calls could run in any order,
  // and the ids with them.
  return {eng::kind_of<Kind>()...};
}

}  // namespace

// Roughly in the order a game meets them (the dumps of existing recordings count them so).
const std::vector<int>& all_kinds() {
  // A new kind belongs in this list too; left out, it would get its id whenever something first
  // looked it up, and the dump would not count it.
  static const std::vector<int> kinds =
      ids<reinicio, inicio, inicioPC, constructor, tutorial, gancho2, agarre3, fondo,
          transportar_dcha, transportar_izda, suelo, yatai, farol, menutran, pausab, base,
          object33, cuerda, puntocuerda, avisoguardar, sushi, sushitran, trailtran, fantasma,
          guiasushi, transol, humo, trancintas, bol, dragon, exc, resultados, tutre, efectotut,
          pausa, trail, fallo2, sombra, testsushi, minicau, efectoencender, efecto, efecto21,
          zoom, zoomout, aviso, pruebatran, pruebacanon, marcos, screenshake2, efectoX, contorno,
          efecto2, comandafin, screenshake, record>();
  return kinds;
}

const std::vector<int>& dumped_singletons() {
  // Each of these is also in all_kinds(), so once that has run, this call only reads ids already
  // given and its different order changes nothing.
  static const std::vector<int> kinds =
      ids<constructor, gancho2, fondo, exc, resultados, tutorial, tutre, yatai, pausa, reinicio>();
  return kinds;
}

bool in_tutorial(const eng::World& w) { return w.exists<tutorial>(); }
bool on_results(const eng::World& w) { return w.exists<resultados>(); }
// Stays true while the stall folds and rises, since it removes itself only at the end of that.
bool on_title(const eng::World& w) { return w.exists<yatai>(); }

}  // namespace game
