#include "game/play/gancho2.hpp"

#include <algorithm>
#include <cmath>

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/haptics.hpp"
#include "game/core/palette.hpp"
#include "game/fever/efecto.hpp"
#include "game/fever/efectoX.hpp"
#include "game/fever/pruebacanon.hpp"
#include "game/fever/pruebatran.hpp"
#include "game/fever/transol.hpp"
#include "game/kinds.hpp"
#include "game/play/agarre3.hpp"
#include "game/play/claw_rates.hpp"
#include "game/play/constructor.hpp"
#include "game/play/fantasma.hpp"
#include "game/play/sushi.hpp"
#include "game/results/logros.hpp"
#include "game/stage/fondo.hpp"
#include "game/stage/screenshake2.hpp"
#include "game/tutorial/tutre.hpp"

namespace game {

namespace {

constexpr double kF = eng::kFps;

// Adding a frame to another object's running timer holds its countdown for this frame.
void hold_timer(eng::Object& o, int n) {
  if (o.timer[n] > 0) ++o.timer[n];
}

// The claw acts on whichever piece is nearest it this frame, and only if it is the held one.
sushi* held_piece(const gancho2& claw) {
  sushi* p = claw.world().nearest<sushi>(claw.x, claw.y);
  return p && p->agarrado == 1 ? p : nullptr;
}

}  // namespace

bool in_fever(const eng::World& w) {
  const gancho2* claw = w.find<gancho2>();
  return claw && claw->in_fever();
}

void gancho2::on_create() {
  eng::World& w = world();
  if (!w.exists<agarre3>()) w.create<agarre3>(x - 1, y - 15);
  if (!w.exists<fondo>()) w.create<fondo>(x, y);
  mask = spr("spr_ganchomask");
}

void gancho2::on_step() {
  eng::World& w = world();
  constructor* c = w.find<constructor>();
  fondo* f = w.find<fondo>();
  if (!c || !f) return;  // both stand in every built stage
  lean_and_bob();
  const eng::Input& in = w.input();
  if (in.held(eng::kKeyUp)) steer_held(*c, *f);
  if (in.released(eng::kKeyUp) && gancho != ClawState::Fever && gancho != ClawState::AtCard) {
    if (x >= claw::kTowerLine && gancho != ClawState::Parked) {
      gancho = ClawState::Returning;
    } else if (x < claw::kTowerLine &&
               (gancho == ClawState::Ready || gancho == ClawState::FromStop)) {
      play("snd_abrirgancho");
      topever = 1;
      gancho = ClawState::Diving;
    }
  }
  switch (gancho) {
    case ClawState::Parked: y = ymas; break;
    case ClawState::Ready: ready(*c, *f); break;
    case ClawState::Diving: dive(*c); break;
    case ClawState::Returning: rise_and_return(*c, *f); break;
    case ClawState::Fever: fever(*c); break;
    // FromStop moves only while held; the order viewer pins AtCard.
    case ClawState::FromStop:
    case ClawState::AtCard: break;
  }
}

void gancho2::lean_and_bob() {
  rot = claw::lean(x);
  ymas = claw::rest_height(x, movi);

  angle += swing;
  if (angle > 0) swing -= std::fabs(angle) * 0.01;
  if (angle < 0) swing += std::fabs(angle) * 0.01;
  movi = claw::next_bob(movi);
  swing += movi * 0.03;
  swing *= 0.98;
  // The drawing leans with the swing; the rest height above does not.
  rot -= swing / (3 + std::fabs(swing));
}

void gancho2::steer_held(constructor& c, fondo& f) {
  const double v = velocidad;
  switch (gancho) {
    case ClawState::Fever:
      if (sobre > 0 && !world().exists<pruebacanon>())
        x -= claw::cannon_pace(x, g.guide, x > g.guide);
      break;
    case ClawState::Ready:
      y = ymas;
      if (c.dificultad == 0) hold_timer(c, 0);  // no delivery while the player aims
      f.shiba = 1;
      if (x - claw::kAimRate * v > claw::kLeftStop) {
        x -= claw::kAimRate * v;
        loop("snd_movergancho1a");
        if (angle < 30) swing += claw::swing_push(v);
      }
      if (x - claw::kAimRate * v <= claw::kLeftStop) {
        x = claw::kLeftStop;
        play("snd_topehor");
        gancho = ClawState::FromStop;
      }
      break;
    case ClawState::FromStop:
      f.shiba = 2;
      y = ymas;
      x += claw::kBackRate * v;
      if (angle > -30) swing -= claw::swing_push(v);
      if (x >= claw::kTowerLine) gancho = ClawState::Returning;
      break;
    default: break;
  }
}

void gancho2::ready(constructor& c, fondo& f) {
  y = ymas;
  if (!world().input().held(eng::kKeyUp)) x = claw::rest_x(rot);
  pinza = 0;
  if (imagen > 0) {
    imagen += 0.5;
    if (imagen >= 13.5) imagen = 0;
  }
  if (f.combo == 3 && c.comanda.is_number()) {
    if (sobre == 0) {
      start_fever(c, true);
    } else {
      sobre = 0;  // fever starts on the next frame
    }
  }
}

void gancho2::dive(constructor& c) {
  eng::World& w = world();
  if (imagen < 7) imagen += 0.5;
  if (c.dificultad == 0) hold_timer(c, 0);
  if (w.input().pressed(eng::kKeyUp)) {
    sushi* p = w.nearest<sushi>(x, y);
    // The piece must sit between the fingers: the box overlaps it shifted either way.
    if (p && w.overlaps(*this, x - 5, y, *p) && w.overlaps(*this, x + 5, y, *p)) {
      pinza = 1;
      play("snd_cerrarbn");
      buzz(w, Buzz::Grab);
      p->agarrado = 1;
      p->depth = -1;
      if (c.dificultad == 0) {
        if (c.in_play()) c.mover = 32;
        c.set_timer(0, 1);  // a grab brings the next piece
      }
    }
    gancho = ClawState::Returning;  // one press per dive, caught or not
  }
  if (y + claw::kDiveRate * velocidad < claw::kDiveFloor) {
    y += claw::kDiveRate * velocidad;
    stop("snd_movergancho1a");
    loop("snd_movergancho2a");
  } else {
    y = claw::kDiveFloor;
    gancho = ClawState::Returning;
  }
}

void gancho2::rise_and_return(constructor& c, fondo& f) {
  if (pinza == 0 || pinza == 1) {
    if (y - claw::kRiseRate * velocidad > ymas) {
      y -= claw::kRiseRate * velocidad;
    } else {
      y = ymas;
      if (topever == 1) {
        play("snd_topever");
        topever = 0;
      }
    }
  }
  if (pinza == 0 && imagen > 1) {
    imagen += 0.5;
    if (imagen > 13) {  // closed on nothing
      play("snd_cerrarmal");
      imagen = 0;
      if (x < claw::kTowerLine) offer_recovery();
    }
  }
  if (pinza == 1 && imagen < 13 && imagen != 1) {
    imagen += 0.5;
    if (imagen >= 13) imagen = 1;
  }
  stop("snd_movergancho2a");
  if (y > ymas) loop("snd_movergancho3a");
  if (pinza == 2) {
    y = ymas;
    if (imagen < 7) imagen += 0.5;
  }

  if (y == ymas) {
    if (pinza == 0 && velocidad < claw::kEmptySpeed) velocidad = claw::kEmptySpeed;
    if (x < claw::kRightStop) {
      if (angle > -30) swing -= claw::swing_push(velocidad);
      f.shiba = 2;
      stop("snd_movergancho3a");
      stop("snd_movergancho1a");
      loop("snd_movergancho4a");
      x += claw::kReturnRate * velocidad;
      if (world().input().pressed(eng::kKeyUp)) {
        if (sushi* p = held_piece(*this)) {
          p->hspeed = claw::kThrowRate * velocidad;
          p->vspeed = 0;
          p->agarrado = 2;
          pinza = 2;
        }
      }
    }
  }

  if (x + claw::kReturnRate * velocidad >= claw::kRightStop) {
    if (angle < 0) swing = claw::kStopSwingRate * velocidad;
    velocidad = claw::base_speed(c.dificultad);
    x = claw::kRightStop;
    stop("snd_movergancho4a");
    stop("snd_movergancho3a");
    play("snd_topehor");
    f.shiba = 0;
    if (f.combo == 3 && c.comanda.is_number()) {
      if (sobre == 0) {
        start_fever(c, false);
      } else {
        sobre = 0;  // stays in state 2 one more frame
      }
    } else {
      gancho = ClawState::Ready;
    }
    // A piece carried all the way is flung off the right edge.
    if (sushi* p = held_piece(*this)) {
      p->agarrado = 0;
      p->hspeed = 2.5;
      p->vspeed = 0;
    }
  }
}

void gancho2::offer_recovery() {
  eng::World& w = world();
  // The first miss after the main tutorial is the recovery lesson's: it brings its own cue.
  tutre* lesson = in_tutorial(w) ? nullptr : w.find<tutre>();
  if (!lesson) {
    play("snd_reactiva");
    w.create<screenshake2>(x, y);
  }
  w.create<efecto>(x + 9, y + 15);
  w.create<efecto>(x - 11, y + 15);
  if (lesson) lesson->activar = 1;
}

void gancho2::fever(constructor& c) {
  hold_timer(c, 2);  // the idle clock stands still in fever
  if (world().exists<pruebacanon>()) {
    hspeed = 0;
  } else {
    if (x - hspeed <= claw::kFeverLeft) hspeed = claw::kCannonBounce;
    if (!world().input().held(eng::kKeyUp)) x += claw::cannon_pace(x, g.guide, x < g.guide);
  }
  hspeed = claw::kick_decay(hspeed);
  // A shot's recoil falls back to the fever height.
  if (y + vspeed >= claw::kFeverY) {
    y = claw::kFeverY;
    vspeed = 0;
  } else {
    vspeed += 2;
  }
  if (x + hspeed >= claw::kRightStop) hspeed = -claw::kCannonBounce;
  if (sobre < 0) {  // the cannon has left: slide home
    hspeed = 0;
    x = std::min(x + claw::kHomeRate * velocidad, claw::kRightStop);
  }
}

void gancho2::start_fever(constructor& c, bool from_rest) {
  eng::World& w = world();
  gancho = ClawState::Fever;
  buzz(w, Buzz::Fever);
  imagen = 0;
  sobre = 30;
  // The second fever in a row with no life lost in between.
  if (c.logromisc[1] == 1) {
    c.logromisc[1] = 2;
  } else if (c.logromisc[1] == 2) {
    unlock_achievement(w, 15);
    c.logromisc[1] = 0;
  }
  if (c.cuentapiezas == 3) unlock_achievement(w, 14);
  if (from_rest && c.in_play()) c.restart_idle_clock();
  w.create<pruebatran>(x, y);
  w.create<pruebacanon>(x - 210, y - 10);
  if (from_rest) {
    play_at("snd_transformacanon", 1);
  } else {
    // Coming off the return it swells in under the stop's clunk.
    fade("snd_transformacanon", 0, 0);
    play("snd_transformacanon");
    fade("snd_transformacanon", g.sonido, 500);
  }
  mas = 22;
  w.create<transol>(x, y);
  set_timer(0, kF / 3);
}

void gancho2::on_timer(int n) {
  if (n == 0) fever_clock();
  if (n == 1) end_fever();
}

void gancho2::fever_clock() {
  eng::World& w = world();
  if (w.exists<pruebacanon>() || w.exists<pruebatran>()) {
    if (sobre == 30) set_timer(0, 3 * kF);  // the cannon is still coupling
    return;
  }
  if (sobre == 0) {
    set_timer(0, kF / 3);
    hspeed = 0;
    set_timer(1, kF);
    w.create<pruebacanon>(x, y - 30);
    play("snd_salircanon");
    w.create<pruebatran>(x, y);
  } else if (sobre > 0) {
    shoot();
  }
  sobre -= 1;
}

void gancho2::shoot() {
  eng::World& w = world();
  swing = claw::kShotSwingRate * velocidad;
  vspeed = -10;
  mas = 22;
  set_timer(0, kF / 3);
  hspeed += w.rng().random_range(-1, 1);
  w.create<screenshake2>(x, y);
  play("snd_disparocanon");
  sushi* p = w.create<sushi>(x, y);
  p->vspeed = 8;
  p->hspeed = w.rng().random_range(-0.2, 0.2);
  p->agarrado = 2;
  w.create<efectoX>(x - 10, y - 35);
  w.create<efectoX>(x + 10, y - 35);
}

void gancho2::end_fever() {
  eng::World& w = world();
  if (const constructor* d = w.find<constructor>()) w.create<transol>(d->x, d->y);
  if (fondo* f = w.find<fondo>()) f->combo = 0;
  gancho = ClawState::Ready;
  sobre = 0;
  constructor* c = w.find<constructor>();
  if (!c) return;
  if (c->logromisc[2] > 19) unlock_achievement(w, 13);
  c->logromisc[2] = 0;
  if (c->in_play()) c->restart_idle_clock();
}

void gancho2::on_draw() {
  const eng::World& w = world();
  if (!in_fever()) {
    draw_hook(true);
  } else {
    draw_belt_silhouettes();
    if (sobre >= 0 && !w.exists<pruebacanon>()) draw_cannon();
    if (sobre < 0 && !w.exists<pruebatran>()) draw_hook(false);
  }
  draw_order_outlines();
}

void gancho2::draw_hook(bool with_cables) {
  eng::Canvas& cv = world().canvas();
  const double c = claw::lean_drop(rot, movi);
  if (with_cables) {
    if (y <= ymas && x < 286) cv.sprite(spr("spr_cursor"), 0, x, 250 + c);
    cv.line(x - 6, 162 + c, x - 6, y - 32, 3, {71, 73, 76});
    cv.line(x + 6, 162 + c, x + 6, y - 32, 3, {76, 42, 42});
  }
  cv.sprite(spr("spr_garfio1"), 0, x, y - 36);
  const double coupling = y <= ymas ? 2 : y > 230 ? 0 : 1;
  cv.sprite(spr("spr_enganche"), coupling, x, 160 + c, 1, 1, rot * 1.5);
  cv.sprite(spr("spr_gancho3"), imagen, x - 1, y - 15, 1, 1, angle);
}

void gancho2::draw_cannon() {
  eng::Canvas& cv = world().canvas();
  if (g.winy < 110) cv.rect(x + 11, g.winy - 10, x + 25, ymas - 88, {78, 82, 88});
  cv.sprite(spr("spr_tuberia"), 0, x + 10, ymas - 5);
  cv.sprite(spr("spr_agarrecanon"), 0, x, ymas - 37);
  if (vspeed < 0) {
    cv.sprite(spr("spr_resorte"), 0, x, ymas - 8);  // pressed in by the recoil
  } else {
    cv.sprite(spr("spr_resorte"), 0, x, ymas - 30 + mas);
    // The recoil springs back as it is drawn: a frame the cannon is not drawn (a freeze, the
    // cannon in transit) holds it where it is.
    if (sobre > 0 && mas >= 2) mas -= 2;
  }
  cv.sprite(spr("spr_percutor"), 0, x - 15, ymas + 2, 1, 1, -mas);
  cv.sprite(spr("spr_canon"), 0, x, ymas - 30, 1 - 0.05 * vspeed, 1 + 0.05 * vspeed);
}

void gancho2::draw_belt_silhouettes() {
  eng::Canvas& cv = world().canvas();
  world().each<sushi>([&cv](const sushi* p) {
    if (p->x < 152 && p->sprite >= 0)
      cv.sprite_flat(p->sprite, p->frame, p->x, p->y, p->xscale, p->yscale, 0, kFeverShade, 1);
  });
}

void gancho2::draw_order_outlines() {
  eng::World& w = world();
  constructor* c = w.find<constructor>();
  if (!c || !c->comanda.active()) return;
  // The outlines' blink runs as they are drawn, so it stands still with the picture (under a
  // page or a lesson that freezes the game) and picks up where it was.
  c->anim -= 0.02;
  if (c->anim <= -1) c->anim = 1;
  const int outline = w.sprites().find("spr_contorno");
  const fantasma* top = w.nearest<fantasma>(180, 0);  // the tower top
  if (outline < 0 || !top || top->sprite < 0) return;
  const double h = w.sprites().get(top->sprite).h;
  const double slots = c->comanda.length() - std::fabs(c->pedido) + 1;
  for (int j = 1; j <= 7 && j <= slots; ++j) {
    w.canvas().sprite_part(outline, 0, 0, 0, 25, j == 1 ? 16 : 15, top->x - 12,
                           top->y - h - 15 * j, 1, 1, eng::kWhite, std::fabs(c->anim) + 0.2);
  }
}

void gancho2::write_fields(eng::JsonWriter& w) const {
  w.field("gancho", static_cast<int>(gancho)).field("pinza", pinza).field("velocidad", velocidad);
  w.field("sobre", sobre).field("rot", rot).field("movi", movi).field("ymas", ymas);
  w.field("swing", swing).field("topever", topever).field("imagen", imagen).field("mas", mas);
  w.field("angle", angle).field("hspeed", hspeed).field("vspeed", vspeed);
  w.field("visible", visible);
}

}  // namespace game
