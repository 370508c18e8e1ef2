#include "game/play/sushi.hpp"

#include <cmath>
#include <numbers>

#include "engine/json.hpp"
#include "engine/maths.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/palette.hpp"
#include "game/fever/efectoencender.hpp"
#include "game/frontend/sushitran.hpp"
#include "game/kinds.hpp"
#include "game/play/constructor.hpp"
#include "game/play/efecto21.hpp"
#include "game/play/elegir_sushi.hpp"
#include "game/play/fallo2.hpp"
#include "game/play/fantasma.hpp"
#include "game/play/gancho2.hpp"
#include "game/play/piece_marks.hpp"
#include "game/play/piece_motion.hpp"
#include "game/play/suelo.hpp"
#include "game/play/trail.hpp"
#include "game/play/transportar_dcha.hpp"
#include "game/play/transportar_izda.hpp"
#include "game/core/haptics.hpp"
#include "game/results/logros.hpp"
#include "game/stage/aviso.hpp"
#include "game/stage/base.hpp"
#include "game/stage/fondo.hpp"
#include "game/stage/screenshake.hpp"
#include "game/stage/zoom.hpp"

namespace game {

namespace {

constexpr const char* kImages[] = {"spr_arroz",  "spr_salmon", "spr_atun",
                                   "spr_cangrejo", "spr_pulpo", "spr_gamba",
                                   "spr_huevas", "spr_tortilla", "spr_aguacate"};

constexpr double kOffRight = 310;  // a piece thrown off the right side is lost past it
constexpr double kTowerLeft = 178, kTowerRight = 278;  // the tower zone's edges
constexpr double kBaseLeft = 200, kBaseRight = 248;    // the base plate takes a first piece
constexpr double kPerfectLeft = 222, kPerfectRight = 234;

double image_height(const eng::World& w, int sprite) { return w.sprites().get(sprite).h; }

bool sits_lower(int sprite) {
  const int k = kind_of_sprite(sprite);
  return k == kOctopus || k == kShrimp;
}

// A perfect placement outside fever lengthens the perfect run.
void count_perfect_run(eng::World& w, constructor& c) {
  c.logromisc[3] += 1;
  if (c.logromisc[3] == 50) unlock_achievement(w, 20);
}

void sparkles(eng::World& w, double x, double y) {
  w.create<efecto21>(x + 21, y + 3);
  w.create<efecto21>(x - 20, y + 3)->xscale = -1;
}

// A counted placement brings the next order nearer, unless the crane is fully charged.
void count_order_down(constructor& c, const fondo& f) {
  if (c.comanda.is_number() && c.comanda.number() < 0 && f.combo < 3) {
    c.comanda = c.comanda.number() + 1;
  }
}

}  // namespace

int kind_sprite(int tipo) { return spr(kImages[tipo >= 1 && tipo <= 9 ? tipo - 1 : 0]); }

int kind_of_sprite(int sprite) {
  for (int k = 1; k <= 9; ++k)
    if (sprite >= 0 && spr(kImages[k - 1]) == sprite) return k;
  return 0;
}

void sushi::on_create() {
  eng::World& w = world();
  const sushitran* intro = w.nearest<sushitran>(x, y);
  if (x < piece::kBeltZone) {
    depth = 81;
    if (!intro) play("snd_caidalenta");
  } else {
    depth = 1;
    play("snd_caidarapida");
  }
  // An intro piece turning into this one hands over its kind.
  sprite = kind_sprite(intro ? intro->tipo : elegir_sushi(w, *this));
  const eng::Box& box = w.sprites().get(sprite).box;
  ancho = std::round((box.right - box.left) / 3);
  inercia = 0;
  voltear = 0;
  agarrado = 0;
  frame_speed = 0;
  tipo = kind_of_sprite(sprite);
  if (constructor* c = w.find<constructor>()) c->piezas[static_cast<size_t>(tipo)] += 1;
}

void sushi::set_kind(int k) {
  constructor* c = world().find<constructor>();
  if (c) c->piezas[static_cast<size_t>(tipo)] -= 1;
  sprite = kind_sprite(k);
  tipo = kind_of_sprite(sprite);
  if (c) c->piezas[static_cast<size_t>(tipo)] += 1;
}

void sushi::on_timer(int n) {
  if (n != 0) return;
  yscale = 0.3;
  inercia = 0.1;
}

void sushi::on_step() {
  eng::World& w = world();
  const constructor* c = w.find<constructor>();
  if (!c || !w.exists<fondo>()) return;

  if (agarrado == 1) {
    if (const gancho2* claw = w.find<gancho2>()) {
      const eng::SinCos a = eng::sincos(claw->angle * std::numbers::pi / 180);
      x = claw->x - 1 + 30 * a.sin;
      y = claw->y - 15 + 30 * a.cos;
      angle = claw->angle;
    }
  }
  if (agarrado == 2) x = piece::drift(x, g.guide);
  hspeed = piece::friction(hspeed);
  if (yscale < 0) yscale = 0;
  if (voltear == 1 || voltear == -1) {
    inercia = 15;
    yscale = 1.6;
    xscale = 0.4;
    voltear = 0;
  }
  if (vspeed > 0) {
    w.create<trail>(x, y)->depth = depth + 2;
    yscale = 1 + 0.16 * vspeed;
    if (angle < 0) angle += 1;
  }
  piece_spring(*this, inercia);

  const double below = y + 1 + vspeed;
  if (w.place<fantasma>(*this, x, below)) {
    land_on_tower();
    return;
  }
  if (w.place<suelo>(*this, x, below)) {
    if (agarrado == 0 && x < piece::kBeltZone) {
      stand_on_belt();
    } else if (agarrado == 2 && c->cuenta == 0 && x >= piece::kBeltZone) {
      land_on_base();
      return;
    }
    // Any piece that reaches a floor stretched by its fall squashes on the next frame (a
    // released piece passing a floor neither stops nor speeds up on it).
    if (yscale > 1.5) set_timer(0, 1);
  } else if (agarrado == 0 || agarrado == 2) {
    vspeed += piece::kGravity;
  }
  if (y > piece::kStageBottom) leave_stage();
}

// Squash and stretch: a wind-up first when it is strong (a hop or a belt pulse), then a
// damped spring around the rest scale.
void piece_spring(eng::Object& piece, double& inercia) {
  double& ys = piece.yscale;
  if (inercia == 0) return;
  if (inercia >= 5) {
    ys += 0.01;
    if (ys >= 1.1) inercia = 0.1;
    return;
  }
  if (ys < 1) inercia += 0.02;
  if (ys > 1.3) inercia -= 0.04;
  if (ys + inercia <= 1 && ys > 1) {
    piece.xscale = ys = 1;
    inercia = 0;
  }
  if (inercia > -0.02 && inercia < 0 && ys > 1) {
    ys -= 0.06;
    if (ys - 0.06 <= 1) {
      piece.xscale = ys = 1;
      inercia = 0;
    }
  }
  ys += inercia;
  piece.xscale = 1 + (1 - ys) / 2;
  inercia *= 0.83;
}

// A belt piece stops on its belt, hops off at the belt's end and travels while the belts run.
void sushi::stand_on_belt() {
  eng::World& w = world();
  const constructor* c = w.find<constructor>();
  if (vspeed > 0) play(vspeed > 5 ? "snd_choquepieza2" : "snd_choquepieza1");
  if (depth == 81) depth = 1;
  hspeed = vspeed = 0;
  if (w.at_point<transportar_dcha>(x, y + 1) && !w.at_point<transportar_dcha>(x + ancho, y + 1)) {
    hspeed = piece::kHopSpeed;
    vspeed = piece::kHopRise;
    voltear = 1;
  } else if (w.at_point<transportar_izda>(x, y + 1) &&
             !w.at_point<transportar_izda>(x - ancho, y + 1)) {
    hspeed = -piece::kHopSpeed;
    vspeed = piece::kHopRise;
    voltear = -1;
  }
  if (const suelo* f = w.nearest<suelo>(x, y)) y = f->y;

  const double dir = w.at_point<transportar_dcha>(x, y + 1)   ? 1
                     : w.at_point<transportar_izda>(x, y + 1) ? -1
                                                              : 0;
  // Pieces on running belts pulse all the time, and as a delivery sets the belts going.
  const bool running = c->mover == 0 && c->dificultad > 0;
  if (inercia == 0 && yscale == 1 && (running || c->mover > 10)) inercia = 15;
  x += piece::belt_travel(dir, c->mover, c->dificultad);
}

void sushi::land_on_tower() {
  eng::World& w = world();
  constructor& c = *w.find<constructor>();
  fondo& f = *w.find<fondo>();
  const bool fever = in_fever(w);
  const double h = image_height(w, sprite);

  const fantasma* top = w.nearest<fantasma>(x, y);
  y = top->y - (image_height(w, top->sprite) - 1);
  const fantasma* b = w.nearest<fantasma>(x, y + 1);
  const double bx = b->x;
  const int b_sprite = b->sprite;

  if (std::abs(x - bx) > 5 || x - 10 <= kTowerLeft || x + 10 >= kTowerRight) {
    if (!fever) w.create<screenshake>(x, y);
    w.create<fallo2>(x, y);
    if (!fever) {
      if (c.logromisc[1] == 2) c.logromisc[1] = 1;
      if (!in_tutorial(w)) f.lose_life();
      if (f.combo < 3) f.combo = 0;
      c.logromisc[3] = 0;
    }
    play("snd_colocarmal");
    c.piezas[static_cast<size_t>(tipo)] -= 1;
    remove();
    return;
  }

  if (c.in_play()) c.set_timer(3, 1);
  vspeed = 0;
  // While the top stands above the line, each placement scrolls one unit more: the top
  // settles lower as the difficulty rises.
  double scroll = std::round(h);
  if (c.dificultad > 0) {
    const double i = (2 * c.dificultad - 1) * 5;
    const fantasma* t = w.nearest<fantasma>(224, 174);
    if (t->y < 300 + image_height(w, t->sprite) + i) scroll += 1;
  }
  c.bajar += scroll;
  c.desvio = x - bx;
  c.cuenta += 1;
  c.cuentapiezas += 1;
  if (c.cuentapiezas == 100) unlock_achievement(w, 6);

  // An order already decided (complete, or broken and awaiting its outline) keeps its verdict.
  const int p = static_cast<int>(c.pedido);
  if (c.comanda.active() && p >= 1 && p <= c.comanda.length()) {
    if (c.comanda.digit(p) == tipo) {
      c.pedido = p == c.comanda.length() ? 10 : p + 1;
    } else {
      c.pedido = -(p + 1);
      if (f.combo < 3) f.combo = -1;
    }
  }
  if (sits_lower(b_sprite)) y += 1;

  // No rice on rice, no third topping in a row; this breaks even a full charge.
  const bool rice = tipo == kRice;
  const std::string& u = c.ultimas;
  if (!c.comanda.active()) {
    const bool rice_last = !u.empty() && u.back() == '1';
    const bool two_toppings = u == "22";
    if ((rice && rice_last) || (!rice && two_toppings)) f.combo = -1;
  }
  c.ultimas = (u.empty() ? std::string() : u.substr(u.size() - 1)) + (rice ? '1' : '2');

  fantasma* t = w.create<fantasma>(x, y);
  t->depth -= 1;  // in front of the tower below it
  g.guide = x;

  if (fever) {
    c.logromisc[2] += 1;
  } else if (c.in_play()) {
    remove_warnings(w);
    c.restart_idle_clock();
  }

  if (c.desvio >= -2 && c.desvio <= 2) {
    play("snd_colocar3");
    sparkles(w, x, y);
    c.cuentaperfe += 1;
    if (!fever) {
      buzz(w, Buzz::Perfect);
      w.create<zoom>(x, y);
      if (f.combo < 3) {
        if (f.combo == 0 || f.combo == 1) play_at("snd_combo", 0.6);
        if (f.combo == 2) play_at("snd_combo2", 0.6);
        f.combo += 1;
      }
      count_perfect_run(w, c);
      if (f.combo > 0 && !w.exists<efectoencender>()) w.create<efectoencender>(x, y);
    }
  } else {
    play("snd_colocar1");
  }
  if (f.combo < 0) f.combo = 0;
  c.piezas[static_cast<size_t>(tipo)] -= 1;
  count_order_down(c, f);
  remove();
}

// The first piece of a tower lands on the base plate, or beside it and is lost.
void sushi::land_on_base() {
  eng::World& w = world();
  constructor& c = *w.find<constructor>();
  fondo& f = *w.find<fondo>();
  const suelo* floor = w.nearest<suelo>(x, y);
  y = floor->y - 2;
  vspeed = 0;
  c.piezas[static_cast<size_t>(tipo)] -= 1;

  if (x < kBaseLeft || x > kBaseRight) {
    w.create<fallo2>(x, y);
    w.create<screenshake>(x, y);
    if (!in_tutorial(w)) f.lose_life();
    play("snd_colocarmal");
    remove();
    return;
  }

  c.bajar += std::round(image_height(w, sprite));
  c.cuenta += 1;
  c.cuentapiezas += 1;
  c.ultimas = tipo == kRice ? "1" : "2";
  w.create<fantasma>(x, y + 1);
  g.guide = x;
  // The statue's bowl carries the tower: it sinks with its first piece.
  if (base* statue = w.nearest<base>(x, y)) statue->y += 1;
  if (c.in_play()) c.set_timer(2, 2000);

  if (x >= kPerfectLeft && x <= kPerfectRight) {
    play("snd_colocar3");
    buzz(w, Buzz::Perfect);
    c.cuentaperfe += 1;
    if (f.combo < 3) {
      play_at("snd_combo", 0.6);
      f.combo += 1;
    }
    count_perfect_run(w, c);
    w.create<efectoencender>(x, y);
    sparkles(w, x, y);
    w.create<zoom>(x, y);
  }
  count_order_down(c, f);
  remove();
}

void sushi::leave_stage() {
  eng::World& w = world();
  constructor& c = *w.find<constructor>();
  fondo& f = *w.find<fondo>();
  c.piezas[static_cast<size_t>(tipo)] -= 1;
  // A released or shot piece, or one thrown off to the right, is a lost piece.
  if ((agarrado == 2 || x > kOffRight) && !in_fever(w)) {
    w.create<screenshake>(x, y);
    play("snd_fallo");
    if (!in_tutorial(w)) {
      f.lose_life();
      if (c.logromisc[1] == 2) c.logromisc[1] = 1;
    }
    if (f.combo < 3) f.combo = 0;
    c.logromisc[3] = 0;
  }
  remove();
}

void draw_outlined_piece(const eng::Object& p, double outline_alpha) {
  eng::Canvas& c = p.world().canvas();
  c.sprite_flat(p.sprite, p.frame, p.x, p.y + 1, 1.13 * p.xscale, 1.17 * p.yscale, p.angle,
                kPieceOutline, outline_alpha);
  c.sprite(p.sprite, p.frame, p.x, p.y, p.xscale, p.yscale, p.angle, p.colour, p.alpha);
  draw_mark(p);
}

void sushi::on_draw() { draw_outlined_piece(*this, 0.5); }

void sushi::write_fields(eng::JsonWriter& w) const {
  w.field("tipo", tipo).field("agarrado", agarrado).field("ancho", ancho);
  w.field("voltear", voltear).field("inercia", inercia);
  w.field("hspeed", hspeed).field("vspeed", vspeed);
}

}  // namespace game
