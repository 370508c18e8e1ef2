/*
 * Each outline belongs to the tower piece nearest to (180, 110) at its creation and follows it.
 * Stepping scales the outline until judge() runs once and reads pedido: 10 means complete, 1 or
 * less means broken, and other values let the order go on. A complete or broken verdict arms timer
 * 0 on all outlines; when it fires, pay_order() settles a complete order and the outlines remove
 * themselves. From its verdict on, the outline hides the piece and draws it itself, so finish()
 * has to make the piece visible again.
 */
#include "game/orders/contorno.hpp"

#include "engine/json.hpp"
#include "game/core/palette.hpp"
#include "game/core/save_file.hpp"
#include "game/orders/comandafin.hpp"
#include "game/play/constructor.hpp"
#include "game/play/efecto2.hpp"
#include "game/play/fantasma.hpp"
#include "game/play/piece_marks.hpp"
#include "game/play/sombra.hpp"
#include "game/results/logros.hpp"
#include "game/stage/screenshake2.hpp"

namespace game {

namespace {

constexpr double kPopStart = 0.1, kPopGrowth = 1.28, kJudgedScale = 1.2;
constexpr double kLinger = 90;  // frames the outlines stay after a decision
constexpr eng::Color kBroken{242, 24, 24};
constexpr eng::Color kGood{0, 255, 127};

double picture_height(const eng::World& w, int sprite) {
  return sprite >= 0 ? w.sprites().get(sprite).h : 0;
}

// The newest outline is the one on the tower top.
const contorno* newest(const eng::World& w) { return w.nearest<contorno>(180, 110); }

}  // namespace

void contorno::on_create() {
  const fantasma* m = world().nearest<fantasma>(180, 110);
  madre = eng::World::ref(m);
  frame_speed = 0;
  xscale = yscale = kPopStart;
  anim = kPopGrowth;
  // Without a piece the pop still runs, so the order is still judged.
  if (!m) return;
  sprite = m->sprite;
  angle = m->angle;
  follow(*m);
}

void contorno::follow(const fantasma& m) {
  depth = m.depth - 1;
  const double h = picture_height(world(), sprite);
  // A picture 20 units high at scale 1.2 moves down 2 units: 12 - 10.
  alto = h * yscale / 2 - h / 2;
  x = m.x;
  y = m.y + alto;
}

void contorno::on_step() {
  if (const fantasma* m = world().get(madre)) follow(*m);
  if (anim <= 0) return;
  xscale *= anim;
  yscale = xscale;
  anim *= 0.99;
  // The scale climbs to about 2.35 near the 25th step, then falls once anim is under 1; anim first
  // drops below 0.9 on step 36, at a scale near 1.29.
  if (xscale > kJudgedScale && anim < 0.9) judge();
}

void contorno::judge() {
  eng::World& w = world();
  constructor* c = w.find<constructor>();
  if (c && c->pedido == 10) {
    if (!w.exists<comandafin>()) {
      w.create<comandafin>(x, y - 10)->puntos = order_reward(c->comanda.length());
    }
    // All timers restart together, so the outlines leave together. The first to fire pays, and
    // pay_order() sets pedido to 1, which keeps the others from paying again.
    for (contorno* o : w.all<contorno>()) o->set_timer(0, kLinger);
  } else if (c && c->pedido <= 1) {
    c->comanda = w.rng().choose({-5.0, -6.0});
    for (contorno* o : w.all<contorno>()) o->set_timer(0, kLinger);
    if (!w.exists<screenshake2>()) w.create<screenshake2>(x, y);
    if (!w.exists<comandafin>()) w.create<comandafin>(x, y - 10);
    c->pedido = 1;
  } else {
    w.create<sombra>(x, y);
    w.create<efecto2>(x, y - 26);
  }
  xscale = yscale = kJudgedScale;
  // Zero stops the scaling in on_step() and is the exact value judged() tests.
  anim = 0;
  // From now on the outline draws its piece itself, over the verdict's colour.
  if (fantasma* m = w.get(madre)) m->visible = false;
}

void contorno::on_timer(int n) {
  if (n != 0) return;
  const constructor* c = world().find<constructor>();
  if (c && c->pedido == 10 && c->comanda.active()) pay_order(world());
  finish();
}

void contorno::finish() {
  if (fantasma* m = world().get(madre)) m->visible = true;
  remove();
}

void pay_order(eng::World& w) {
  constructor* c = w.find<constructor>();
  if (!c) return;
  // The length has to be read before comanda is overwritten below; 4 pieces pay 12 points.
  const int L = c->comanda.length();
  c->cuenta += order_reward(L);
  c->cuentacomandas += 1;
  c->comandastotales += 1;
  {
    SaveFile f;
    if (L == 7) {
      unlock_achievement(w, f, 12);
    } else if (L >= 4 && L <= 6) {
      unlock_achievement(w, f, 11);
    }
    // The lifetime order achievements stop being checked past the fiftieth order.
    if (c->comandastotales <= 50) {
      if (c->comandastotales >= 1) unlock_achievement(w, f, 7);
      if (c->comandastotales >= 10) unlock_achievement(w, f, 8);
      if (c->comandastotales >= 50) unlock_achievement(w, f, 9);
    }
    if (c->cuentacomandas == 3) unlock_achievement(w, f, 10);
  }
  c->comanda = w.rng().choose({-3.0, -4.0});
  c->pedido = 1;
}

void contorno::on_draw() {
  eng::World& w = world();
  const fantasma* m = w.get(madre);
  if (!m) return;
  eng::Canvas& cv = w.canvas();
  if (!judged()) {
    // A dark outline that swells and shrinks around the piece.
    cv.sprite_flat(sprite, 0, x, y + 1, xscale * 1.15, yscale * 1.2, angle, kPieceOutline, 1);
  } else {
    const contorno* top = newest(w);
    const constructor* c = w.find<constructor>();
    // Until the newest outline has judged, the older ones stay green.
    const bool broken = top && top->judged() && c && !c->comanda.active();
    cv.sprite_flat(m->sprite, m->frame, m->x, m->y + 1, m->xscale * 1.15, m->yscale * 1.2,
                   m->angle, broken ? kBroken : kGood, 1);
  }
  cv.sprite(m->sprite, m->frame, m->x, m->y, m->xscale, m->yscale, m->angle, m->colour, m->alpha);
  draw_mark(*m);
}

void contorno::write_fields(eng::JsonWriter& w) const {
  w.field("anim", anim).field("alto", alto).field("xscale", xscale);
}

}  // namespace game
