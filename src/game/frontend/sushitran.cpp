#include "game/frontend/sushitran.hpp"

#include <algorithm>
#include <cmath>

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/frontend/trailtran.hpp"
#include "game/play/constructor.hpp"
#include "game/play/elegir_sushi.hpp"
#include "game/play/piece_motion.hpp"
#include "game/play/suelo.hpp"
#include "game/play/sushi.hpp"
#include "game/play/transportar_dcha.hpp"
#include "game/play/transportar_izda.hpp"
#include "game/tutorial/tutorial.hpp"

namespace game {

namespace {

constexpr double kRestFrames = 30;  // on a belt, then it becomes a real piece

// Each pair of intro pieces falls past the belts above its own: 1st and 2nd to the bottom belt,
// 9th and 10th to the top one.
double posy_by_count(int n) {
  static constexpr double kPosy[5] = {527, 472, 416, 360, 304};
  return kPosy[std::clamp((n - 1) / 2, 0, 4)];
}

// The tutorial's intro pieces dropped at x 96 or 104 are rice.
bool rice_spot(double x) { return x == 96 || x == 104; }

void count_piece(eng::World& w, int tipo, int change) {
  if (constructor* c = w.find<constructor>()) c->piezas[static_cast<size_t>(tipo)] += change;
}

}  // namespace

IntroChoice intro_choice(eng::World& w, const sushitran& piece, const TutorialStep* step) {
  const double by_count = posy_by_count(w.count<sushitran>());
  const auto rice_or_topping = [&] { return rice_spot(piece.x) ? kRice : random_topping(w.rng()); };
  if (!step) return {elegir_sushi(w, piece), by_count};
  // In steps 7 and 10, and in step 6 unless its recarga6 is -1, the tutorial sets the landing
  // height of its pieces right after creating them.
  using Step = tutorial::Step;
  switch (step->tuto) {
    case Step::MoveAndDrop: return {kRice, 304};
    case Step::Stack:
      if (step->recarga6 == -1) return {elegir_sushi(w, piece), by_count};
      return {rice_or_topping(), 500};
    case Step::Restock: return {rice_or_topping(), by_count};
    case Step::BuildOrder: {
      // The topping the open order wants second, unless one is about already.
      if (rice_spot(piece.x)) return {kRice, by_count};
      const constructor* c = w.find<constructor>();
      const int d = c ? c->comanda.digit(2) : 0;
      const bool wanted = d >= 1 && d <= 9 && c->piezas[static_cast<size_t>(d)] == 0;
      return {wanted ? d : random_topping(w.rng()), by_count};
    }
    default: return {elegir_sushi(w, piece), by_count};
  }
}

void sushitran::on_create() {
  eng::World& w = world();
  const tutorial* t = w.find<tutorial>();
  const TutorialStep step{t ? t->tuto : tutorial::Step::MoveAndDrop, t ? t->recarga6 : -1};
  const IntroChoice choice = intro_choice(w, *this, t ? &step : nullptr);
  posy = choice.posy;
  sprite = kind_sprite(choice.tipo);
  frame_speed = 0;
  const eng::Box& box = w.sprites().get(sprite).box;
  ancho = std::round((box.right - box.left) / 3);
  inercia = 0;
  voltear = 0;
  tipo = kind_of_sprite(sprite);
  count_piece(w, tipo, +1);
  play("snd_caidalenta");
}

void sushitran::on_step() {
  eng::World& w = world();
  if (yscale < 0) yscale = 0;
  if (voltear == 1 || voltear == -1) {
    inercia = 15;
    hspeed = piece::kHopSpeed * voltear;
    vspeed = piece::kHopRise;
    yscale = 1.6;
    xscale = 0.4;
    voltear = 0;
  }
  if (vspeed > 0) {
    w.create<trailtran>(x, y)->depth = depth + 2;
    yscale = 1 + 0.16 * vspeed;
    if (angle < 0) angle += 1;
  }
  piece_spring(*this, inercia);

  // Above its height it falls; below it, it keeps its speed until a floor stops it.
  if (y > posy) {
    if (const suelo* f = floor_below()) land(*f);
  } else {
    vspeed += piece::kGravity;
  }
  if (y > piece::kStageBottom) {
    count_piece(w, tipo, -1);
    remove();
  }
}

// The first floor block at or below the piece that it would overlap moved 1 + vspeed down. A
// piece stretched by its fall reaches up past floors it has already dropped by (the end of a
// belt lies under the belt above it): those never stop it.
const suelo* sushitran::floor_below() const {
  const eng::World& w = world();
  const suelo* first = nullptr;
  for (const suelo* f : w.all<suelo>()) {
    if (f->y >= y && (!first || f->y < first->y) && w.overlaps(*this, x, y + 1 + vspeed, *f))
      first = f;
  }
  return first;
}

// On a floor: it stops, and at a belt's downstream end it hops off next frame.
void sushitran::land(const suelo& floor) {
  eng::World& w = world();
  if (w.at_point<transportar_dcha>(x, y + 1) && !w.at_point<transportar_dcha>(x + ancho, y + 1)) {
    voltear = 1;
  } else if (w.at_point<transportar_izda>(x, y + 1) &&
             !w.at_point<transportar_izda>(x - ancho, y + 1)) {
    voltear = -1;
  }
  y = floor.y;
  if (vspeed > 0) {
    set_timer(1, kRestFrames);
    play("snd_choquepieza2");
  }
  hspeed = vspeed = 0;
  if (yscale > 1.5) set_timer(0, 1);
}

void sushitran::on_timer(int n) {
  if (n == 0) {
    // The landing squash.
    yscale = 0.3;
    inercia = 0.1;
  } else if (n == 1) {
    // The new piece takes this one's kind and counts itself.
    world().create<sushi>(x, y);
    count_piece(world(), tipo, -1);
    remove();
  }
}

// A faint dark outline first, then the piece.
void sushitran::on_draw() { draw_outlined_piece(*this, 0.3); }

void sushitran::write_fields(eng::JsonWriter& w) const {
  w.field("tipo", tipo).field("posy", posy).field("ancho", ancho);
  w.field("inercia", inercia).field("voltear", voltear);
  w.field("hspeed", hspeed).field("vspeed", vspeed);
}

}  // namespace game
