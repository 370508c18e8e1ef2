#include "game/tutorial/tutorial.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "engine/json.hpp"
#include "engine/maths.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/palette.hpp"
#include "game/core/save_file.hpp"
#include "game/fever/pruebacanon.hpp"
#include "game/frontend/controls.hpp"
#include "game/frontend/sushitran.hpp"
#include "game/kinds.hpp"
#include "game/orders/comandafin.hpp"
#include "game/orders/exc.hpp"
#include "game/play/agarre3.hpp"
#include "game/play/claw_rates.hpp"
#include "game/play/constructor.hpp"
#include "game/play/fantasma.hpp"
#include "game/play/gancho2.hpp"
#include "game/play/piece_marks.hpp"
#include "game/play/sushi.hpp"
#include "game/stage/fondo.hpp"
#include "game/stage/object33.hpp"

namespace game {

namespace {

constexpr double kF = eng::kFps;
constexpr eng::Color kTint{121, 173, 163};
constexpr eng::Color kGreen{0, 216, 143};

// The belts' ten slots, bottom belt first: where a refill drops a piece, where it looks for
// one, and the height the new piece falls past before landing.
struct Slot {
  double x, test_y, posy;
};
// refill walks this table by index, 0 to 9. In every row posy is 30 above test_y, and the rows are
// 56 apart.
constexpr Slot kSlots[10] = {{96, 558, 528}, {64, 558, 528}, {104, 502, 472}, {136, 502, 472},
                             {96, 446, 416}, {64, 446, 416}, {104, 390, 360}, {136, 390, 360},
                             {96, 334, 304}, {64, 334, 304}};

double rad(double deg) { return deg * std::numbers::pi / 180; }

// The game button, or any key, let go this frame.
bool any_release(const eng::Input& in) {
  for (int k = 0; k < 256; ++k)
    if (in.released(k)) return true;
  return false;
}

// The first live object of the kind, active or not.
template <class T>
T* live(const eng::World& w) {
  const std::vector<eng::Object*> all = w.all_of(eng::kind_of<T>());
  return all.empty() ? nullptr : static_cast<T*>(all.front());
}

// No position or state is tested, so a sushi that is held or falling counts along with those lying
// on the belts.
int belt_pieces(const eng::World& w) { return w.count<sushi>() + w.count<sushitran>(); }

// Adds back a frame to a running timer, so calling it every step keeps the timer from running out.
// A timer at zero or below is left alone, so this never starts one.
void hold(eng::Object& o, int n) {
  if (o.timer[n] > 0) ++o.timer[n];
}

// Sends the claw back to its stop, and parks it there once it has arrived.
void return_and_park(gancho2& claw) {
  claw.imagen = 0;
  if (claw.x < claw::kRightStop) {
    claw.gancho = ClawState::Returning;
  } else {
    claw.gancho = ClawState::Parked;
  }
}

}  // namespace

void tutorial::on_create() {
  eng::World& w = world();
  depth = 0;
  tuto = Step::MoveAndDrop;
  tuto2 = 1;
  movi = -75;
  anim = 0;
  recarga6 = -1;
  if (constructor* c = w.find<constructor>()) c->comanda = -100;
  if (agarre3* grip = w.find<agarre3>()) grip->depth = -1;
}

// --- freezing ---

void tutorial::freeze(std::initializer_list<const char*> stop_loops) {
  eng::World& w = world();
  // The handle is about to be overwritten, so an image still held has to be freed first.
  release_snapshot();
  pausafondotut2 = w.canvas().snapshot();
  if (object33* land = w.find<object33>()) land->fog_update(false);
  if (playing("snd_motor0")) fade("snd_motor0", 0.5 * g.sonido, 0);
  for (const char* s : stop_loops) stop(s);
  // This comes last, after the land and the sounds have been dealt with. From here until unfreeze
  // only the tutorial runs, so the frozen steps must draw from values saved in its own fields.
  w.deactivate_all_except(this);
}

void tutorial::unfreeze() {
  eng::World& w = world();
  // Objects wake before the land is looked up, the reverse of freeze, which finds the land before
  // putting everything to sleep.
  w.activate_all();
  if (object33* land = w.find<object33>()) land->fog_update(true);
  fade("snd_motor0", g.sonido, 0);
  release_snapshot();
}

void tutorial::release_snapshot() {
  // Zero stands for no image. Clearing the handle makes a second call harmless, which matters
  // because freeze, unfreeze and step_hand_over all come through here.
  if (pausafondotut2 != 0) world().canvas().image_free(pausafondotut2);
  pausafondotut2 = 0;
}

// --- helpers of the steps ---

void tutorial::bob() {
  // anim runs from -10 to 9.5 in half steps and wraps, a cycle of 40 calls. The drawing code takes
  // its absolute value, so arrows glide from 10 to 0 and back without a jump.
  anim += 0.5;
  if (anim >= 10) anim = -10;
}

// Press and release button kept in tuto2: 1 is pressed, anything else is up. It returns true on
// the frame of the release and leaves tuto2 at 1, so a caller that needs the field for something
// else must reset it. It has to be called every frame while the button shows.
bool tutorial::ok_button(double x1, double x2, double y1, double y2) {
  const eng::Input& in = world().input();
  const double px = in.pointer_x(), py = in.pointer_y();
  const bool inside = in.pointer_held() && px > x1 && px < x2 && py > y1 && py < y2;
  // The keys count only while no touch is down or just lifted: on a phone every touch also
  // holds the game button, and the touch alone must say whether it is on the button.
  const bool keys = !in.pointer_held() && !in.pointer_released();
  // Takes a member function of Input, so pressed, held and released all pass through the same
  // touch gate and the same two keys.
  const auto key = [&](bool (eng::Input::*state)(int) const) {
    return keys && ((in.*state)(eng::kKeyUp) || (in.*state)(eng::kKeySpace));
  };
  // A key already held when the button came up (the player was steering the claw) does not
  // press it: only a press while it shows does.
  if ((inside || key(&eng::Input::pressed)) && tuto2 != 1) {
    play("snd_click");
    tuto2 = 1;
  }
  // Tested before the cancel below: on the release frame the pointer is no longer held, so inside
  // is false and the cancel would drop the press before it could count.
  if ((in.pointer_released() || key(&eng::Input::released)) && tuto2 == 1) return true;
  // Sliding off the button while still touching cancels the press, and sliding back on presses it
  // again.
  if (!inside && !key(&eng::Input::held) && tuto2 == 1) {
    play("snd_click3");
    tuto2 = 0;
  }
  return false;
}

// Handles one slot per firing of timer 0 and advances the caller's index, returning true once the
// tenth slot is done. A taken slot costs 1 frame and a filled one 10, so ten empty slots take 90
// frames from the first firing to the last. The index lives in recarga6 for step 6 and in tuto2
// for steps 7 and 10.
bool tutorial::refill(double& index) {
  eng::World& w = world();
  if (index < 10) {
    const Slot& s = kSlots[static_cast<int>(index)];
    const bool taken = w.at_point<sushi>(s.x, s.test_y) || w.at_point<sushitran>(s.x, s.test_y);
    if (taken) {
      set_timer(0, 1);
    } else {
      // The piece starts at the top of the view in the slot's column, and posy gives it the height
      // for that row.
      w.create<sushitran>(s.x, g.winy)->posy = s.posy;
      set_timer(0, 10);
    }
    index += 1;
  }
  // The walk ends on the firing that passes the last slot; nothing is left to fire for.
  if (index < 10) return false;
  set_timer(0, 0);
  return true;
}

// A piece dropped straight onto the tower: a topping on rice, rice on anything else.
void tutorial::demo_piece(double px) {
  eng::World& w = world();
  // Starts 10 above the view's top edge, so the piece enters from out of sight.
  sushi* p = w.create<sushi>(px, g.winy - 10);
  // The point (180, 0) lies high above the tower, so the nearest fantasma is taken as its top.
  // With no fantasma the result is null and the piece is rice.
  const fantasma* top = w.nearest<fantasma>(180, 0);
  const bool on_rice = top && kind_of_sprite(top->sprite) == kRice;
  p->set_kind(on_rice ? 2 + w.rng().irandom(7) : kRice);
}

// --- the steps: one row each, in their order ---

// What the steps work on. While a step holds the scene frozen its objects are out of the
// world's lookups, so they are found among all the live objects.
struct tutorial::Scene {
  constructor& c;
  gancho2& claw;
  fondo& f;
};

std::optional<tutorial::Scene> tutorial::scene() const {
  const eng::World& w = world();
  constructor* c = live<constructor>(w);
  gancho2* claw = live<gancho2>(w);
  fondo* f = live<fondo>(w);
  if (!c || !claw || !f) return std::nullopt;  // all stand in every built stage
  return Scene{*c, *claw, *f};
}

// A step's rules: what it does every frame (while no title stall stands), when its timer 0
// fires, and what it draws; null where it does nothing.
struct tutorial::Row {
  Step step;
  void (tutorial::*every_frame)(Scene&);
  void (tutorial::*timer)(Scene&);
  void (tutorial::*draw)(const Scene&) const;
};

const tutorial::Row& tutorial::row_of(Step step) {
  using t = tutorial;
  static constexpr Row kRows[] = {
      {Step::MoveAndDrop, &t::step_move_and_drop, nullptr, &t::draw_move_and_drop},
      {Step::Dive, &t::step_dive, nullptr, nullptr},
      {Step::TapToGrab, &t::step_tap_to_grab, &t::timer_grab, &t::draw_tap_to_grab},
      {Step::Carry, &t::step_carry, nullptr, nullptr},
      {Step::TapToRelease, &t::step_tap_to_release, &t::timer_let_go, &t::draw_tap_to_release},
      {Step::FirstLanding, &t::step_first_landing, nullptr, nullptr},
      {Step::Stack, &t::step_stack, &t::timer_stack, &t::draw_stack},
      {Step::Restock, &t::step_restock, &t::timer_restock, nullptr},
      {Step::OpenOrder, &t::step_open_order, nullptr, &t::draw_open_order},
      {Step::Memorize, &t::step_memorize, nullptr, &t::draw_memorize},
      {Step::BuildOrder, &t::step_build_order, &t::timer_build_order, &t::draw_build_order},
      {Step::OrderReward, &t::step_order_reward, nullptr, &t::draw_order_reward},
      {Step::Settle, &t::step_settle, nullptr, nullptr},
      {Step::PerfectPieces, &t::step_perfect_pieces, &t::timer_perfect_pieces,
       &t::draw_perfect_pieces},
      {Step::Charge, &t::step_charge, &t::timer_charge, &t::draw_charge},
      {Step::FeverNews, &t::step_fever_news, nullptr, &t::draw_fever_news},
      {Step::FullCharge, &t::step_full_charge, &t::timer_full_charge, nullptr},
      {Step::SteerCannon, &t::step_steer_cannon, nullptr, &t::draw_steer_cannon},
      {Step::Shoot, &t::step_shoot, nullptr, &t::draw_shoot},
      {Step::HandOver, &t::step_hand_over, nullptr, &t::draw_hand_over},
  };
  static_assert(std::size(kRows) == static_cast<size_t>(Step::HandOver) + 1);
  static_assert(
      [] {
        for (size_t i = 0; i < std::size(kRows); ++i)
          if (kRows[i].step != static_cast<Step>(i)) return false;
        return true;
      }(),
      "one row per step, in the steps' order");
  return kRows[static_cast<size_t>(step)];
}

void tutorial::on_step() {
  if (on_title(world())) return;
  const Row& row = row_of(tuto);
  if (std::optional<Scene> s = scene(); s && row.every_frame) (this->*row.every_frame)(*s);
}

void tutorial::on_timer(int n) {
  const Row& row = row_of(tuto);
  if (n != 0 || !row.timer) return;
  if (std::optional<Scene> s = scene()) (this->*row.timer)(*s);
}

void tutorial::on_draw() {
  if (on_title(world())) return;
  const Row& row = row_of(tuto);
  if (std::optional<Scene> s = scene(); s && row.draw) (this->*row.draw)(*s);
}

// Steps 5, 6 and 10 teach stacking and orders: the crane's charge waits for its own lesson.
void tutorial::keep_uncharged(fondo& f) {
  if (f.combo > 0) f.combo = 0;
}

// In the frozen steps 2 and 4 a release of the button (or any key) counts once the freeze has
// stood for timer 1; timer 0 then acts for the player as the scene comes back.
void tutorial::release_after_freeze() {
  if (timer[1] <= 0 && timer[0] <= 0 && any_release(world().input())) {
    set_timer(0, 1);
    unfreeze();
  }
}

// tuto2: the hint's phase; movi: its animation. Released over the rice piece, the claw dives.
void tutorial::step_move_and_drop(Scene& s) {
  eng::World& w = world();
  if (tuto2 == 0) {
    if (movi > -46) {
      movi = std::max(movi - 1, -46.0);
      if (movi > -10 && !playing("snd_click2")) play("snd_click2");
    } else if (movi - 0.7 <= -75) {
      tuto2 = 1;
    } else {
      movi -= 0.7;
    }
  } else if (movi + 1 >= -40) {
    movi = 0;
    tuto2 = 0;
  } else {
    movi += 1;
  }
  bob();
  gancho2& claw = s.claw;
  if (any_release(w.input()) && claw.x < claw::kTowerLine) {
    if (claw.x > 87 && claw.x < 105) {
      if (agarre3* grip = w.find<agarre3>()) grip->depth = 0;
      tuto = Step::Dive;
    } else {
      claw.gancho = ClawState::Returning;  // back to the stop without a dive
      claw.imagen = 0;
    }
  }
}

// Down to the piece, then the freeze: x, y and angle keep the claw's pose for the drawing.
void tutorial::step_dive(Scene& s) {
  gancho2& claw = s.claw;
  claw.gancho = ClawState::Diving;
  if (claw.y < 320) return;
  freeze({"snd_movergancho2a"});
  x = claw.x;
  y = claw.y - 2 * claw::kDiveRate * claw.velocidad;  // two dive steps up
  angle = claw.angle;
  set_timer(1, 2 * kF);
  movi = -130;
  tuto2 = 1;
  tuto = Step::TapToGrab;
}

// Frozen. tuto2: the hint's phase; movi: its animation.
void tutorial::step_tap_to_grab(Scene&) {
  release_after_freeze();
  if (tuto2 == 0) {
    if (movi + 1 >= -20) {
      movi = -130;
      tuto2 = 1;
    } else {
      movi += 1;
    }
  } else if (movi + 1 >= -45) {
    tuto2 = 0;
  } else {
    movi += 1;
  }
}

// The claw grabs for the player.
void tutorial::timer_grab(Scene& s) {
  gancho2& claw = s.claw;
  claw.pinza = 1;
  play("snd_cerrarbn");
  if (sushi* p = world().nearest<sushi>(claw.x, claw.y)) {
    p->agarrado = 1;
    p->depth = -1;
  }
  claw.gancho = ClawState::Returning;
  tuto = Step::Carry;
}

// The piece rides in the claw to x 220, then the freeze; tuto2 keeps where the claw draws its
// coupling.
void tutorial::step_carry(Scene& s) {
  gancho2& claw = s.claw;
  for (sushi* p : world().all<sushi>()) {
    p->agarrado = 1;
    p->hspeed = p->vspeed = 0;
  }
  claw.pinza = 1;
  if (claw.x < 220) return;
  freeze({"snd_movergancho2a", "snd_movergancho4a"});
  x = claw.x - claw::kReturnRate * claw.velocidad;  // a return step back
  y = claw.y;
  angle = claw.angle;
  tuto2 = 160 + claw::lean_drop(claw.rot, claw.movi);
  set_timer(1, 2 * kF);
  movi = -35;
  tuto = Step::TapToRelease;
}

// Frozen. movi: the hint's animation.
void tutorial::step_tap_to_release(Scene&) {
  release_after_freeze();
  movi = movi + 1 >= 52 ? -55 : movi + 1;
}

// ... and lets go.
void tutorial::timer_let_go(Scene& s) {
  for (sushi* p : world().all<sushi>()) {
    p->hspeed = claw::kThrowRate * s.claw.velocidad;
    p->vspeed = 0;
    p->agarrado = 2;
  }
  s.claw.pinza = 2;
  movi = tuto2 = 0;
  tuto = Step::FirstLanding;
}

// The lesson goes on once the released piece has come down, wherever it went; pieces still
// on the belts (a tutorial replayed from the pause menu) do not hold it up.
void tutorial::step_first_landing(Scene& s) {
  keep_uncharged(s.f);
  for (const sushi* p : world().all<sushi>())
    if (p->agarrado != 0) return;
  s.c.set_timer(1, kF);
  depth = 1;
  tuto2 = movi = 0;
  anim = 1;
  tuto = Step::Stack;
}

// tuto2: proper placements in a row; movi: the feedback on the last one, settling at 1, 62,
// -1 or -62; anim: the tower pieces judged; recarga6: the refill's slot, -1 none.
void tutorial::step_stack(Scene& s) {
  eng::World& w = world();
  constructor& c = s.c;
  keep_uncharged(s.f);
  if (w.count<fantasma>() > anim) {
    anim += 1;
    const std::string& u = c.ultimas;
    if (u == "21") {
      movi = 61;
      tuto2 += 1;
    } else if (u == "12") {
      movi = 122;
      tuto2 += 1;
    } else if (u == "11") {
      movi = -61;
      tuto2 = 0;
    } else if (u == "22") {
      tuto2 = movi == -62 ? 0 : tuto2 + 1;
      movi = -122;
    }
  }
  if ((movi > 1 && movi <= 61) || movi > 62) movi -= 1;
  if ((movi < -1 && movi >= -61) || movi < -62) movi += 1;

  if (tuto2 >= 4) {
    tuto2 = 4;
    if (s.claw.gancho == ClawState::Ready) {
      s.claw.imagen = 0;
      s.claw.gancho = ClawState::Parked;
    }
    if (movi == 1 || movi == 62 || movi == -62) {
      set_timer(0, kF);
      movi = 0;
    }
    return;
  }
  if (belt_pieces(w) >= 5) return;
  // The director fills the belts first; once it has (or when it cannot, at a replay during
  // play) the tutorial restocks them itself.
  const bool director_fills = c.comanda.number() < -90 && c.from_title();
  if (director_fills) {
    if (c.timer[1] <= 0) c.set_timer(1, kF);
  } else if (recarga6 == -1) {
    set_timer(0, kF);
    recarga6 = 0;
    c.cuenta = c.cuentaperfe = c.cuentapiezas = 1;
    c.comanda = -90;
  }
}

// Four in a row, confirmed a second later; otherwise the refill's next slot.
void tutorial::timer_stack(Scene&) {
  if (tuto2 == 4) {
    anim = tuto2 = movi = 0;
    tuto = Step::Restock;
  } else if (recarga6 >= 0 && refill(recarga6)) {
    // (A wrong placement after the count reached 4 can leave the confirmation's firing
    // here with no refill running.)
    recarga6 = -1;
  }
}

// movi: 1 once the refill has started; tuto2: its slot.
void tutorial::step_restock(Scene& s) {
  s.claw.gancho = ClawState::Parked;
  if (movi == 0) {
    set_timer(0, 1);
    movi = 1;
  }
}

void tutorial::timer_restock(Scene&) {
  if (!refill(tuto2)) return;
  depth = -2;
  movi = 90;
  tuto2 = 0;
  tuto = Step::OpenOrder;
}

// movi: the hint's 90-frame cycle. The order viewer waits, its timeout held, until the player
// opens it.
void tutorial::step_open_order(Scene& s) {
  eng::World& w = world();
  s.claw.gancho = ClawState::Parked;
  bob();
  movi = movi - 1 <= 0 ? 90 : movi - 1;
  if (s.c.comanda.active()) {
    tuto2 = movi = anim = 0;
    tuto = Step::Memorize;
  } else if (exc* e = w.find<exc>()) {
    hold(*e, 0);
  } else {
    w.create<exc>(g.winx + 35, g.winy + 45);
  }
}

// tuto2: 1 while the card stands fully open. Closed, the claw is the player's again.
void tutorial::step_memorize(Scene& s) {
  s.claw.gancho = ClawState::Parked;
  if (const exc* e = world().find<exc>()) {
    tuto2 = e->fully_open() ? 1 : 0;
  } else {
    tuto2 = -1;
    s.claw.gancho = ClawState::Ready;
    depth = 1;
    tuto = Step::BuildOrder;
  }
}

// tuto2: the refill's slot, -1 none. The belts are stocked with what the order wants next;
// once the order has ended, with ten pieces.
void tutorial::step_build_order(Scene& s) {
  eng::World& w = world();
  constructor& c = s.c;
  keep_uncharged(s.f);
  bob();
  if (c.comanda.active()) {
    const int wanted = c.pedido == 1 ? kRice : c.comanda.digit(2);
    if (wanted >= 1 && wanted <= 9 && c.piezas[static_cast<size_t>(wanted)] == 0 && tuto2 == -1) {
      set_timer(0, 1);
      tuto2 = 0;
    }
    return;
  }
  if (w.exists<comandafin>()) return;
  if (belt_pieces(w) < 10) {
    if (tuto2 == -1) {
      set_timer(0, 10);
      tuto2 = 0;
    }
    return;
  }
  anim = 0;
  depth = -2;
  c.comanda = -100;
  tuto2 = 0;
  tuto = Step::OrderReward;
}

void tutorial::timer_build_order(Scene&) {
  if (refill(tuto2)) tuto2 = -1;
}

// tuto2: 1 while the OK button is held.
void tutorial::step_order_reward(Scene& s) {
  return_and_park(s.claw);
  if (ok_button(164, 197, 330, 368)) {
    movi = tuto2 = 0;
    play("snd_click2");
    tuto = Step::Settle;
  }
}

// movi counts the frames; on the ninth the scene freezes.
void tutorial::step_settle(Scene& s) {
  s.claw.gancho = ClawState::Parked;
  movi += 1;
  if (movi + 1 >= 10) {
    freeze({"snd_movergancho4a", "snd_movergancho1a"});
    movi = anim = 0;
    set_timer(0, 90);
    tuto = Step::PerfectPieces;
  }
}

// Frozen. movi: 1 once the OK button shows, 90 frames after the freeze; tuto2: 1 while held.
void tutorial::step_perfect_pieces(Scene&) {
  if (movi == 1 && ok_button(164, 197, 360, 398)) {
    unfreeze();
    movi = tuto2 = 0;
    set_timer(0, 180);
    play("snd_click2");
    tuto = Step::Charge;
  }
}

void tutorial::timer_perfect_pieces(Scene&) { movi = 1; }

// movi: 0 while two perfect demo pieces light two lamps, 1 their OK, 2 while a misplaced one
// discharges the crane, 3 its OK; tuto2: 1 while an OK is held.
void tutorial::step_charge(Scene& s) {
  bob();
  s.claw.gancho = ClawState::Parked;
  const double combo = s.f.combo;
  if (movi == 0 && combo >= 2) movi = 1;
  if (movi == 2 && combo <= 0) movi = 3;
  if (movi == 1 || movi == 3) {
    const double top = movi == 1 ? 270 : 390;
    if (ok_button(137, 170, top, top + 38)) {
      play("snd_click2");
      // The press ends with the OK, or a cancel click would follow it.
      tuto2 = 0;
      if (movi == 1) {
        movi = 2;
        set_timer(0, 240);
      } else {
        anim = movi = 0;
        tuto = Step::FeverNews;
      }
    }
  }
}

// Demo pieces: two perfect ones light two lamps; once the player has read that and pressed
// OK, a misplaced one discharges the crane.
void tutorial::timer_charge(Scene& s) {
  if (movi == 0) {
    if (s.f.combo < 2) demo_piece(g.guide);
    if (s.f.combo == 0) set_timer(0, 180);
  } else {
    demo_piece(g.guide - 14);
  }
}

// tuto2: 1 while the OK button is held.
void tutorial::step_fever_news(Scene& s) {
  return_and_park(s.claw);
  // Any lifted touch goes on; a key does once it has pressed the button here.
  if (ok_button(164, 197, 330, 368) || world().input().pointer_released()) {
    set_timer(0, 45);
    play("snd_click2");
    tuto = Step::FullCharge;
  }
}

void tutorial::step_full_charge(Scene& s) {
  if (s.claw.gancho != ClawState::Fever) s.claw.gancho = ClawState::Parked;
  if (s.f.combo >= 3) {
    // At rest with a full charge the claw turns into the cannon.
    s.claw.gancho = ClawState::Ready;
    tuto2 = movi = anim = 0;
    set_timer(1, 180);
    depth = -22;
    tuto = Step::SteerCannon;
  }
}

// Three perfect demo pieces, 45, 165 and 285 frames after the announcement: the third lights
// the last lamp, and no fourth is dropped.
void tutorial::timer_full_charge(Scene& s) {
  if (s.f.combo < 3) demo_piece(g.guide);
  if (s.f.combo < 2) set_timer(0, 120);
}

// tuto2: the hint's phase; movi: its animation; anim: frames in a row inside the zone, counted
// from 180 frames into the step.
void tutorial::step_steer_cannon(Scene& s) {
  gancho2& claw = s.claw;
  hold(claw, 0);  // no shots yet
  if (tuto2 == 0) {
    if (movi - 0.5 < -20) {
      tuto2 = 1;
    } else {
      movi -= 0.5;
      if (movi > 5 && !playing("snd_click2")) play("snd_click2");
    }
  } else if (movi + 0.5 > 10) {
    tuto2 = 0;
  } else {
    movi += 0.5;
  }
  if (timer[1] > 0) return;
  if (claw.x > 179 && claw.x < 241) {
    anim += 1;
    if (anim == 60 || anim == 120 || anim == 180 || anim == 240) {
      play_at("snd_brillo", 1);
      fade("snd_brillo", 0.8 * g.sonido, 500);
    }
  } else if (anim < 240) {
    anim = 0;
  }
  if (anim >= 240) {
    tuto2 = anim = 0;
    movi = 360;
    tuto = Step::Shoot;
  }
}

// tuto2: 0 during the countdown, 1 while the cannon shoots; movi: the countdown's frames.
void tutorial::step_shoot(Scene& s) {
  gancho2& claw = s.claw;
  bob();
  if (tuto2 == 0) {
    hold(claw, 0);
    if (movi - 1 <= 0) {
      tuto2 = 1;
      movi = 0;
      depth = 0;
    } else {
      if (std::fmod(movi, 60) == 0 && !playing("snd_choquepieza1")) play("snd_choquepieza1");
      movi -= 1;
    }
    return;
  }
  if (claw.sobre == 0 && claw.x > 285) {
    depth = -2;
    tuto2 = movi = anim = 0;
    tuto = Step::HandOver;
  }
}

// Once the player moves the claw, play takes over with what has been placed so far.
void tutorial::step_hand_over(Scene& s) {
  constructor& c = s.c;
  if (s.claw.x >= 250) return;
  c.inicio = StagePhase::Play;
  c.comanda = -4;
  {
    SaveFile f;
    f.write("guardar1", "tutorial", 0);
  }
  if (c.cuentapiezas >= 30) {
    c.dificultad = 1;
    c.set_timer(0, 4 * kF);
    stop("snd_motor0");
    loop("snd_cinta1");
  }
  c.restart_idle_clock();
  release_snapshot();
  remove();
}

void tutorial::write_fields(eng::JsonWriter& w) const {
  w.field("tuto", static_cast<int>(tuto))
      .field("tuto2", tuto2)
      .field("movi", movi)
      .field("anim", anim);
  w.field("recarga6", recarga6).field("pausafondotut2", pausafondotut2);
}

// --- drawing ---

void tutorial::draw_tint(double x1, double y1, double x2, double y2) const {
  world().canvas().rect(x1, y1, x2, y2, kTint, 0.7);
}

void tutorial::draw_band(double y1, double y2) const {
  draw_tint(g.winx - 2, y1, g.winx + g.anchura, y2);
}

void tutorial::draw_text(double tx, double ty, std::string_view s, eng::HAlign h,
                         eng::VAlign v) const {
  world().canvas().text(fnt("fnt_resul"), tx, ty, s, h, v, 1, 1, 0, kCreamLight);
}

void tutorial::draw_prompt(double tx, double ty, Text t, double accent_dy) const {
  const Text shown = for_hand(t, hand_in_use(world().input()));
  const std::string_view s = text(shown);
  const eng::Font& f = world().canvas().fonts().get(fnt("fnt_resul"));
  const std::u32string all = eng::utf8_decode(s);
  double width = 0, lines = 1;
  for (size_t at = 0, end; at <= all.size(); at = end + 1) {
    end = std::min(all.find(U'\n', at), all.size());
    width = std::max(width, f.line_width(std::u32string_view(all).substr(at, end - at)));
    if (end < all.size()) ++lines;
  }
  world().canvas().rect(tx - width / 2 - 8, ty - 5, tx + width / 2 + 8, ty + lines * f.line_height + 3,
                        kTealDark, 0.55);
  draw_text(tx, ty, s);
  draw_accent(shown, 0, tx, eng::HAlign::Center, ty + accent_dy);
}

// Finds the x of the middle of one letter as drawn, so an accent can be set over it in any
// alignment. In kFeverEs "grua" starts at letter 24, so letter 2 of it is index 26 on a line of
// 28. The result is the line's left edge plus the width of the 26 letters before it plus half the
// glyph.
double tutorial::letter_x(std::string_view text, std::string_view word, size_t letter, double tx,
                          eng::HAlign h) const {
  const eng::Font& f = world().canvas().fonts().get(fnt("fnt_resul"));
  // Decoded to whole characters, so the indices count letters and not bytes.
  const std::u32string s = eng::utf8_decode(text);
  const std::u32string w = eng::utf8_decode(word);
  const size_t found = s.find(w);
  // With no such word or letter the accent falls back to the text's own anchor.
  if (found == std::u32string::npos || letter >= w.size()) return tx;
  const size_t at = found + letter;
  const size_t before = s.rfind(U'\n', at);
  const size_t start = before == std::u32string::npos ? 0 : before + 1;
  // On the last line find returns npos, the largest size_t, and min turns it into the end of the
  // text.
  const size_t end = std::min(s.find(U'\n', at), s.size());
  const std::u32string_view line = std::u32string_view(s).substr(start, end - start);
  const double width = f.line_width(line);
  const double left = h == eng::HAlign::Left     ? tx
                      : h == eng::HAlign::Center ? tx - width / 2
                                                 : tx - width;
  const eng::Glyph* gl = f.glyph(s[at]);
  const double ink = gl ? gl->off_x + gl->aw / f.density / 2 : 0;
  return left + f.line_width(line.substr(0, at - start)) + ink;
}

void tutorial::draw_accent(Text t, int fr, double tx, eng::HAlign h, double ay) const {
  const std::optional<Accent> a = accent(t);
  if (!a) return;
  const double ax = letter_x(text(t), a->word, a->letter, tx, h);
  const eng::Color c = fr == 1 ? kGreen : fr == 2 ? kSunRed : kCreamLight;
  world().canvas().sprite(spr("spr_g"), fr, ax, ay, 1, 1, 0, c);
}

void tutorial::draw_ok(double bx, double by) const {
  // Reads the same tuto2 that ok_button writes, so the pressed picture follows the press.
  world().canvas().sprite(spr("spr_exit"), tuto2 == 1 ? 3 : 2, bx, by);
}

void tutorial::draw_rule(double x1, double x2, double ry) const {
  world().canvas().line(x1, ry, x2, ry, 2, kCreamLight);
}

void tutorial::draw_frozen_scene() const {
  eng::Canvas& cv = world().canvas();
  // The snapshot is stretched over the home rectangle and then tinted; the steps draw their sharp
  // copies of the claw and pieces on top.
  if (pausafondotut2 != 0) cv.image_stretched(pausafondotut2, g.winx, g.winy, g.anchura, g.altura);
  draw_tint(g.winx, g.winy, g.winx + g.anchura, g.winy + g.altura);
}

void tutorial::draw_message(Text t) const {
  draw_band(260, 340);
  draw_text(180, 300, text(t), eng::HAlign::Center, eng::VAlign::Middle);
  draw_accent(t, 0, 180, eng::HAlign::Center, 288);
  draw_rule(140, 220, 349);
  draw_ok(164, 330);
}

void tutorial::draw_move_and_drop(const Scene& s) const {
  const gancho2& claw = s.claw;
  eng::Canvas& cv = world().canvas();
  const int arrow = spr("spr_flecha"), hand = spr("spr_tutoimg"), icon = spr("spr_tutogancho");
  const double b = std::fabs(anim);
  if (claw.x < 280) {
    cv.sprite(arrow, 0, 100, claw.ymas + 20 - b, 1, 1, -90);
  } else {
    cv.sprite(arrow, 0, claw.x - 45 - b, claw.y, -1, 1);
  }
  draw_band(240, g.winy + g.altura);
  draw_prompt(180, 455, Text::MoveAndDrop, 4);
  if (tuto2 == 0 && movi > -47) {
    cv.sprite(hand, 1, 105, 255);
    cv.sprite(icon, 3, 127, 332);
    cv.sprite(icon, 0, 174 + movi, 285);
  } else if (tuto2 == 0) {
    const double drop = std::fabs(movi + 46);
    cv.sprite(hand, 0, 105, 255);
    cv.line(124, 284, 124, 285 + drop, 3, kCreamLight);
    cv.line(130, 284, 130, 285 + drop, 3, kCreamLight);
    cv.sprite(icon, 3, 127, 332);
    cv.sprite(icon, 1, 127, 285 + drop);
  } else {
    cv.sprite(hand, 0, 105, 255);
    cv.sprite(icon, 3, 127, 332);
    cv.sprite(icon, 0, 174, 285);
  }
}

void tutorial::draw_tap_to_grab(const Scene&) const {
  eng::Canvas& cv = world().canvas();
  draw_frozen_scene();
  cv.line(x - 6, 180, x - 6, y - 32, 3, {71, 73, 76});
  cv.line(x + 6, 180, x + 6, y - 32, 3, {76, 42, 42});
  cv.sprite(spr("spr_garfio1"), 0, x, y - 36);
  const int rice = spr("spr_arroz");
  cv.sprite_flat(rice, 0, 96, 334, 1.13, 1.17, 0, kPieceOutline, 0.5);
  cv.sprite(rice, 0, 96, 333);
  cv.sprite(spr("spr_agarre3"), 7, x - 1, y - 15, 1, 1, angle);
  cv.sprite(spr("spr_gancho3"), 7, x - 1, y - 15, 1, 1, angle);

  const int hand = spr("spr_tutoimg"), icon = spr("spr_tutogancho");
  if (tuto2 == 0) {
    cv.sprite(hand, 0, 155, 238);
    cv.sprite(icon, 2, 224 + movi, 268);
    cv.sprite(icon, 3, 224 + movi, 276);
  } else if (movi < -86) {
    cv.line(174, 268, 174, 307, 3, kCreamLight);
    cv.line(180, 268, 180, 307, 3, kCreamLight);
    cv.sprite(icon, 1, 177, 307);
    cv.sprite(icon, 3, 177, 315);
    const bool pressed = movi > -96;
    if (pressed && !playing("snd_click2")) play("snd_click2");
    cv.sprite(hand, pressed ? 1 : 0, 155, 238);
  } else {
    const double up = std::fabs(movi + 46);
    cv.sprite(hand, 0, 155, 238);
    cv.line(174, 268, 174, 268 + up, 3, kCreamLight);
    cv.line(180, 268, 180, 268 + up, 3, kCreamLight);
    cv.sprite(icon, 2, 177, 267 + up);
    cv.sprite(icon, 3, 177, 275 + up);
  }
  draw_prompt(180, 438, Text::Grab);
}

void tutorial::draw_tap_to_release(const Scene&) const {
  eng::Canvas& cv = world().canvas();
  draw_frozen_scene();
  cv.sprite(spr("spr_garfio1"), 0, x, y - 36);
  cv.sprite(spr("spr_enganche"), 2, x, tuto2);
  const double gx = x - 1, gy = y - 15;
  cv.sprite(spr("spr_agarre3"), 1, gx, gy, 1, 1, angle);
  const eng::SinCos a = eng::sincos(rad(angle - 90));
  cv.sprite(spr("spr_arroz"), 0, gx + 30 * a.cos, gy - 30 * a.sin, 1, 1, angle);
  cv.sprite(spr("spr_gancho3"), 1, gx, gy, 1, 1, angle);
  cv.sprite(spr("spr_bol"), 0, 203, 302);

  const int hand = spr("spr_tutoimg"), icon = spr("spr_tutogancho");
  const bool pressed = movi > -5 && movi < 5;
  if (pressed && !playing("snd_click2")) play("snd_click2");
  cv.sprite(hand, pressed ? 1 : 0, 75, 255);
  if (movi <= -15) {
    cv.sprite(icon, 2, 102, 285);
    cv.sprite(icon, 3, 102, 293);
  } else if (movi < 0) {
    cv.sprite(icon, 2, 117 + movi, 285);
    cv.sprite(icon, 3, 117 + movi, 293);
  } else {
    cv.sprite(icon, movi >= 23 ? 0 : 1, movi >= 23 ? 140 : 117 + movi, 285);
    if (movi < 10) {
      cv.sprite(icon, 3, 117 + movi, 293);
    } else {
      cv.sprite(icon, 3, 127, movi >= 37 ? 319 : 283 + movi);
    }
  }
  draw_prompt(180, 455, Text::Release);
}

void tutorial::draw_stack(const Scene&) const {
  eng::Canvas& cv = world().canvas();
  draw_band(187, 290);
  cv.sprite(spr("spr_tutopiezas"), marks_shown() ? 1 : 0, 125, 275);
  const std::string count = std::to_string(static_cast<int>(tuto2)) + "/4";
  draw_text(202, 238, text(Text::Stack) + count, eng::HAlign::Left, eng::VAlign::Middle);

  // The highlight over the diagram blinks after each judged placement.
  struct Mark {
    int frame;
    double mx;
    bool shown;
  };
  Mark m{0, 0, false};
  if (movi > 1 && movi < 62) {
    m = {2, 72, movi > 50 || movi < 35};
  } else if (movi > 62) {
    m = {2, 72, movi > 111 || movi < 96};
  } else if (movi < -1 && movi > -62) {
    m = {3, 177, movi < -50 || movi > -35};
  } else if (movi < -62) {
    const bool third = tuto2 == 0;
    m = {third ? 0 : 1, third ? 142.0 : 107.0, movi < -111 || movi > -96};
  }
  if (m.shown) cv.sprite(spr("spr_tutomarco"), m.frame, m.mx, 283);
}

void tutorial::draw_open_order(const Scene&) const {
  const exc* e = world().find<exc>();
  if (!e || e->anuncio != exc::kLanded) return;
  eng::Canvas& cv = world().canvas();
  const double b = std::fabs(anim);
  draw_band(240, g.winy + g.altura);
  cv.sprite(spr("spr_flecha"), 0, e->x + 20 + 2 * b, e->y + 20 + 2 * b, 1, 1, 135);
  const bool pressed = movi < 11;
  if (pressed && !playing("snd_click2")) play("snd_click2");
  cv.sprite(spr("spr_tutoimg2"), pressed ? 1 : 0, 121, 255);
  draw_prompt(180, 435, Text::OpenOrder);
}

void tutorial::draw_memorize(const Scene&) const {
  if (tuto2 != 1) return;
  draw_band(480, 530);
  draw_text(180, 505, text(Text::Memorize), eng::HAlign::Center, eng::VAlign::Middle);
}

void tutorial::draw_build_order(const Scene& s) const {
  eng::World& w = world();
  draw_band(187, 227);
  draw_text(180, 207, text(Text::FinishOrder), eng::HAlign::Center, eng::VAlign::Middle);
  const constructor& c = s.c;
  const fantasma* top = w.nearest<fantasma>(180, 0);
  if (!top || !c.comanda.active() || c.pedido >= 10) return;
  const double slots = c.comanda.length() - std::fabs(c.pedido) + 1;
  w.canvas().sprite(spr("spr_flecha"), 0, top->x, top->y - 15 - 16 * slots - std::fabs(anim), 1,
                    1, -90);
}

void tutorial::draw_order_reward(const Scene&) const { draw_message(Text::OrderReward); }

void tutorial::draw_perfect_pieces(const Scene&) const {
  eng::Canvas& cv = world().canvas();
  draw_frozen_scene();
  const int rice = spr("spr_arroz"), salmon = spr("spr_salmon");
  const auto piece = [&](int s, double px, double py, double a) {
    cv.sprite_flat(s, 0, px, py + 1, 1.13, 1.17, a, kPieceOutline, 0.5);
    cv.sprite(s, 0, px, py, 1, 1, a);
    draw_mark(cv, s, px, py, 1, 1, a);
  };
  cv.sprite(spr("spr_bol"), 0, 107, 307);
  cv.sprite(spr("spr_bol"), 0, 203, 307);
  piece(rice, 132, 307, 0);
  piece(salmon, 127, 294, 20);
  piece(rice, 228, 307, 0);
  piece(salmon, 228, 294, 0);
  cv.sprite(spr("spr_efecto513"), 4, 249, 295);
  cv.sprite(spr("spr_efecto513"), 4, 208, 295, -1, 1);
  cv.line(180, 217, 180, 339, 2, kCreamLight);
  draw_text(132, 237, text(Text::NormalPiece));
  draw_text(228, 237, text(Text::PerfectPiece));
  if (movi == 1) draw_ok(164, 360);
}

void tutorial::draw_charge(const Scene& s) const {
  const gancho2& claw = s.claw;
  eng::Canvas& cv = world().canvas();
  const double b = std::fabs(anim);
  const double ax = 239 - 3 * claw.rot, lift = std::fabs(3 * claw.movi);
  cv.sprite(spr("spr_flecha"), 1, ax, 185 + lift - b, 1, 1, 90);
  cv.sprite(spr("spr_flecha"), 0, ax, 151 + lift - b, 1, 1, 90);
  draw_tint(g.winx - 10, g.winy, 180, g.winy + g.altura);
  if (g.winx < 45) draw_tint(320, g.winy, g.winx + g.anchura, g.winy + g.altura);
  const int font = fnt("fnt_resul");
  const auto right = [&](double ty, Text t, eng::Color c) {
    cv.text(font, 175, ty, text(t), eng::HAlign::Right, eng::VAlign::Middle, 1, 1, 0, c);
  };
  // Each block's conclusion stands on its bars, one line on each, whatever this font's line
  // pitch: the block is drawn with those lines left blank (so it stands where it would), and
  // they follow at the bars' heights in their colour.
  if (movi < 2) {
    cv.line(45, 245, 175, 245, 11, kCreamLight);
    right(230, Text::ChargeHow, kCreamLight);
    right(245, Text::ChargeWhat, kGreen);
    draw_accent(Text::ChargeWhat, 1, 175, eng::HAlign::Right, 242);
  } else {
    cv.line(65, 334, 175, 334, 11, kCreamLight);
    cv.line(65, 349, 175, 349, 11, kCreamLight);
    right(270, Text::DischargeHow, kCreamLight);
    right(334, Text::Discharge1, kSunRed);
    right(349, Text::Discharge2, kSunRed);
    draw_accent(Text::Discharge2, 2, 175, eng::HAlign::Right, 346);
  }
  if (movi == 1 || movi == 3) {
    const double by = movi == 1 ? 270 : 390;
    draw_rule(113, 145, by + 19);
    draw_ok(137, by);
  }
}

void tutorial::draw_fever_news(const Scene&) const { draw_message(Text::FeverNews); }

void tutorial::draw_steer_cannon(const Scene& s) const {
  const gancho2& claw = s.claw;
  eng::World& w = world();
  if (w.exists<pruebacanon>()) return;
  eng::Canvas& cv = w.canvas();
  const int hand = spr("spr_tutoimg"), icon = spr("spr_tutogancho");
  draw_band(240, g.winy + g.altura);
  if (tuto2 == 0) {
    cv.sprite(hand, 3, 155, 255);
    cv.sprite(icon, 4, 204 + movi, 285);
  } else {
    cv.sprite(hand, 2, 155, 255);
    cv.sprite(icon, 4, 204 + movi, 285);
    if (movi > -10) cv.sprite(icon, 3, 198, 305 + movi);
  }
  draw_prompt(228, 455, Text::SteerCannon, 3);
  if (timer[1] > 0) return;
  const int arrow = spr("spr_flecha");
  cv.sprite(arrow, 0, 179, claw.ymas - 10);
  cv.sprite(arrow, 0, 241, claw.ymas - 10, -1, 1);
  cv.line(175, claw.ymas - 30, 175, claw.ymas + 10, 2, kCreamLight, 0.7);
  cv.line(245, claw.ymas - 30, 245, claw.ymas + 10, 2, kCreamLight, 0.7);
  const std::string held = std::to_string(static_cast<int>(anim / 60)) + "/4";
  draw_text(210, claw.ymas - 60, text(Text::Stand) + held);
}

void tutorial::draw_shoot(const Scene&) const {
  eng::World& w = world();
  const fantasma* top = w.nearest<fantasma>(180, 0);
  if (!top) return;
  eng::Canvas& cv = w.canvas();
  const double b = std::fabs(anim);
  cv.sprite(spr("spr_flecha"), 0, top->x, top->y - 30 - b, 1, 1, -90);
  if (tuto2 != 0) return;
  draw_band(330, 390);
  cv.text(fnt("fnt_miss"), top->x, top->y - 65 - b, std::to_string(static_cast<int>(movi / 60)),
          eng::HAlign::Center, eng::VAlign::Middle, 1, 1, 0, {249, 188, 106});
  draw_text(228, 360, text(Text::Shoot), eng::HAlign::Center, eng::VAlign::Middle);
}

void tutorial::draw_hand_over(const Scene&) const {
  draw_band(270, 330);
  draw_text(180, 300, text(Text::TutorialDone), eng::HAlign::Center, eng::VAlign::Middle);
}

}  // namespace game
