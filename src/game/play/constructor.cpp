/*
 * Runs a play session from one object whose counters other objects share. Creation sets the phase
 * and loads saved totals, and four timers then bring pieces, take lives and raise the difficulty.
 * Most timers run on only because their handler sets them again, so an early return there ends
 * that cycle. The claw writes to the same state: it sets the delivery timer and the belt budget
 * and restarts the idle clock, while tower pieces read and reduce the scroll. Drawing reads the
 * state without changing it.
 */
#include "game/play/constructor.hpp"

#include <cmath>

#include "engine/game_services.hpp"
#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/save_file.hpp"
#include "game/fever/transol.hpp"
#include "game/frontend/reinicio.hpp"
#include "game/frontend/sushitran.hpp"
#include "game/kinds.hpp"
#include "game/orders/exc.hpp"
#include "game/play/gancho2.hpp"
#include "game/play/sushi.hpp"
#include "game/results/logros.hpp"
#include "game/stage/fondo.hpp"
#include "game/play/fantasma.hpp"
#include "game/stage/aviso.hpp"
#include "game/stage/screenshake.hpp"
#include "game/tutorial/tutorial.hpp"

namespace game {

// Flat at 2000 frames up to difficulty 2, then inversely proportional: 2.5 gives 2000 / 1.25 =
// 1600 and 5 gives 800. The length after a loss is half of this at every difficulty.
double idle_long_length(double d) { return d < 2.5 ? 2000 : 2000 / (d / 2); }
double idle_loss_length(double d) { return d < 2.5 ? 1000 : 1000 / (d / 2); }

void constructor::on_create() {
  eng::World& w = world();
  const reinicio* r = w.find<reinicio>();
  // With a reinicio present this is a replay, so the player is not asked to sign in again.
  if (!r && setup.services && setup.services->available() && !setup.services->signed_in()) {
    setup.services->sign_in();
  }
  w.randomize();
  depth = 90;
  inicio = r && r->inicio == 0 ? StagePhase::QuickRestart : StagePhase::Title;
  desvio = cuenta = cuentapiezas = cuentaperfe = cuentacomandas = mover = dificultad = bajar = 0;
  g.guide = 228;
  comanda = in_tutorial(w) ? Comanda(-100) : Comanda(-4);
  pedido = 1;
  anim = 1;
  ultimas.clear();
  moverfondo = 0;
  piezas.fill(0);
  double lg15;
  {
    SaveFile f;
    piezastotales = f.read("guardar2", "pt", 0);
    comandastotales = f.read("guardar2", "ct", 0);
    perfectastotales = f.read("guardar2", "pft", 0);
    puntosrecord = f.read("guardar2", "r", 0);
    nivel = f.read("guardar2", "n", 0);
    logromisc[0] = std::min(20.0, f.read("lgs", "lg0", 0));
    lg15 = f.read("lgs", "lg15", 0);
  }
  // Counts fevers in a row for achievement 15: the claw moves 1 to 2 at one fever and unlocks it
  // at the next. At 0 the claw leaves it alone, so a saved lg15 of 1 switches the count off.
  logromisc[1] = lg15 == 1 ? 0 : 1;
  logromisc[2] = logromisc[3] = 0;
}

void constructor::restart_idle_clock() { set_timer(2, idle_long_length(dificultad)); }

void constructor::on_timer(int n) {
  switch (n) {
    case 0: deliver(); break;
    case 1: fill_belts(); break;
    case 2: idle_loss(); break;
    case 3: difficulty_ramp(); break;
  }
}

void constructor::deliver() {
  eng::World& w = world();
  // Returning before the timer is set again stops deliveries for good once the results are up.
  if (on_results(w)) return;
  if (dificultad == 0) {
    if (!in_play()) return;
    w.create<sushi>(64, g.winy);
    mover = 32;
    set_timer(0, 2 * eng::kFps);
  } else {
    // The gap shrinks as difficulty grows: 4 seconds at 1, 0.8 seconds at 5. Difficulty 0 has its
    // own branch, which also keeps this division from zero.
    set_timer(0, eng::kFps * 4 / dificultad);
    w.create<sushi>(58, 0);
  }
}

void constructor::fill_belts() {
  eng::World& w = world();
  if (from_title()) {
    // The intro pieces drop in pairs, each pair onto the next belt up. Without a tutorial play
    // begins once all ten are down; the tutorial drops one at a time but in its step 6, which
    // refills the belts and then tells it with the code -90.
    const int n = w.count<sushitran>();
    const tutorial* t = w.find<tutorial>();
    if (t && t->tuto != tutorial::Step::Stack) {
      w.create<sushitran>(96, g.winy);
      return;
    }
    if (n >= 10) {
      if (t) {
        comanda = -90;
      } else {
        inicio = StagePhase::Play;
      }
      return;
    }
    if (n % 2 == 0) {
      // Pairs start at counts 0, 2, 4, 6 and 8, and those at 2 and 6 go to the belt at 104 and
      // 136. An odd count creates nothing and only waits another 15 frames.
      const bool left_belt = n == 2 || n == 6;
      w.create<sushitran>(left_belt ? 104 : 96, g.winy);
      w.create<sushitran>(left_belt ? 136 : 64, g.winy - 20);
    }
    set_timer(1, 15);
    return;
  }
  if (inicio == StagePhase::QuickRestart) {
    static constexpr double kPlaces[10][2] = {{96, 557},  {64, 557},  {104, 502}, {136, 502},
                                              {96, 446},  {64, 446},  {104, 390}, {136, 390},
                                              {96, 334},  {64, 334}};
    // The live count is also the index of the next place, so one piece is laid each frame and the
    // timer stops being set at ten.
    const int c = w.count<sushi>();
    if (c < 10) {
      w.create<sushi>(kPlaces[c][0], kPlaces[c][1]);
      set_timer(1, 1);
    }
  }
}

void constructor::idle_loss() {
  eng::World& w = world();
  if (on_results(w) || w.exists<reinicio>()) return;
  if (fondo* f = w.find<fondo>()) {
    f->lose_life();
    play("snd_fallo");
    if (!w.exists<screenshake>()) w.create<screenshake>(x, y);
    f->combo = 0;
  }
  // A lost life breaks the run of fevers but keeps the count switched on; a 0 stays 0.
  if (logromisc[1] == 2) logromisc[1] = 1;
  logromisc[3] = 0;
  if (aviso* a = w.find<aviso>()) a->raise();
  set_timer(2, idle_loss_length(dificultad));
}

void constructor::difficulty_ramp() {
  struct Row {
    int pieces;
    double difficulty;
    const char* stop;
    const char* start;
    int achievement;
  };
  static constexpr Row kRamp[] = {
      {30, 1, "snd_motor0", "snd_cinta1", 19}, {75, 1.5, "snd_cinta1", "snd_cinta2", 16},
      {120, 2, "snd_cinta2", "snd_cinta3", 0}, {165, 2.5, nullptr, nullptr, 17},
      {210, 3, "snd_cinta3", "snd_cinta4", 0}, {255, 3.5, nullptr, nullptr, 18},
      {320, 4, "snd_cinta4", "snd_cinta5", 0}, {385, 4.5, nullptr, nullptr, 0},
      {450, 5, nullptr, nullptr, 0},
  };
  // A row applies only while the count equals its number exactly, so this has to run at each
  // listed count. At 75 pieces the difficulty becomes 1.5 and snd_cinta2 replaces snd_cinta1; rows
  // with null sounds leave the current loop playing.
  for (const Row& row : kRamp) {
    if (cuentapiezas != row.pieces) continue;
    dificultad = row.difficulty;
    if (row.stop) {
      stop(row.stop);
      loop(row.start);
    }
    if (row.achievement == 19) {
      const fondo* f = world().find<fondo>();
      if (f && f->vida == 3) unlock_achievement(world(), 19);
    } else if (row.achievement) {
      unlock_achievement(world(), row.achievement);
    }
  }
}

void constructor::on_step() {
  eng::World& w = world();
  if (comanda == 0 && !w.exists<exc>()) w.create<exc>(g.winx + 35, g.winy + 45);
  // The idle warning: over the tower top, above the order outlines while an order is active.
  if (timer[2] > 0 && timer[2] < 800 && !w.exists<aviso>()) {
    if (const fantasma* top = w.nearest<fantasma>(x, y)) {
      // Outline slots still open above the tower: a 4-piece order at position 2 leaves 4 - 2 + 1 =
      // 3, which lifts the warning 20 + 45 = 65 units.
      const double k = comanda.active() ? comanda.length() - std::fabs(pedido) + 1 : 0;
      w.create<aviso>(top->x, top->y - 20 - 15 * k);
    }
  }
  moverfondo += 0.04;
  // Drawing uses the absolute value, so the jump from 6 to -6 does not show and the bands sway
  // smoothly between 0 and 6.
  if (moverfondo > 6) moverfondo = -6;
  // Tower pieces move a whole unit on each frame this is above 0. A fractional rest such as 0.5
  // ends at -0.5, which is carried into the next placement's scroll.
  if (bajar > 0) bajar -= 1;
  if (mover > 0) mover -= 1;
}

void constructor::on_draw() {
  eng::Canvas& c = world().canvas();
  const double m = std::fabs(moverfondo);
  struct Band {
    double left, right, width;
    eng::Color colour;
    double x2;
  };
  const Band bands[] = {
      {165 + m, 170 - m, 30, {217, 212, 183}, 360}, {148 - m, 146 + m, 40, {189, 203, 177}, 360},
      {49 - m, 48 + m, 110, {121, 173, 163}, 361},  {116 + m, 125 - m, 52, {134, 190, 170}, 360},
      {405 + m, 410 - m, 30, {238, 210, 181}, 360}, {435 - m, 430 + m, 40, {239, 197, 168}, 360},
      {462 + m, 465 - m, 58, {240, 177, 150}, 360}, {501 - m, 499 + m, 64, {242, 157, 133}, 360},
      {552 + m, 562 - m, 80, {246, 132, 114}, 360},
  };
  for (const Band& b : bands) c.line(-2, b.left, b.x2, b.right, b.width, b.colour);

  // While the fever circle grows or shrinks it draws itself, and the director draws no sun.
  const bool fever = in_fever(world());
  const transol* sun = world().find<transol>();
  if (!fever && !sun) {
    c.circle(180, 287, 87, {250, 90, 90}, 0.3);
    c.circle(180, 287, 84, {250, 90, 90}, 1);
  } else if (fever && (!sun || sun->radio == transol::kFull)) {
    c.rect(g.winx - 10, g.winy - 10, g.winx + g.anchura + 10, 600, {250, 90, 90});
    c.circle(180, 287, 87, {240, 219, 192}, 0.3);
    c.circle(180, 287, 84, {240, 219, 192}, 1);
  }
}

void constructor::write_fields(eng::JsonWriter& w) const {
  w.field("inicio", static_cast<int>(inicio)).field("desvio", desvio).field("cuenta", cuenta);
  w.field("cuentapiezas", cuentapiezas).field("cuentaperfe", cuentaperfe);
  w.field("cuentacomandas", cuentacomandas).field("mover", mover).field("dificultad", dificultad);
  w.field("bajar", bajar);
  w.key("comanda");
  comanda.write(w);
  w.field("pedido", pedido).field("anim", anim);
  w.key("ultimas");
  if (ultimas.empty()) {
    w.value(0);
  } else {
    w.value(ultimas);
  }
  w.field("moverfondo", moverfondo);
  w.array("piezas", piezas.data(), 10);
  w.array("logromisc", logromisc.data(), 4);
  w.field("piezastotales", piezastotales).field("comandastotales", comandastotales);
  w.field("perfectastotales", perfectastotales).field("puntosrecord", puntosrecord);
  w.field("nivel", nivel);
}

}  // namespace game
