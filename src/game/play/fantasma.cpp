#include "game/play/fantasma.hpp"

#include <cmath>

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/palette.hpp"
#include "game/orders/contorno.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"
#include "game/play/piece_marks.hpp"
#include "game/play/sombra.hpp"
#include "game/play/sushi.hpp"
#include "game/play/testsushi.hpp"

namespace game {

namespace {
constexpr double kHitStopMs = 70;
constexpr double kLeftEdge = 188, kRightEdge = 268;  // a top within 15 of these leans too far
constexpr double kStageExit = 630;
}  // namespace

void fantasma::on_create() {
  eng::World& w = world();
  // The hit-stop; fever shots come too fast for it.
  if (!in_fever(w)) w.clock().sleep(kHitStopMs);
  depth = kTowerDepth;
  frame_speed = 0;
  if (const sushi* landed = w.nearest<sushi>(x, y)) sprite = landed->sprite;
  set_timer(1, 1);
  tilt_and_sink();
  w.create<sombra>(x, y);
  raise_lean_warning();
  const constructor* c = w.find<constructor>();
  if (c && c->cuenta > 1)
    for (fantasma* t : w.all<fantasma>()) t->set_timer(0, 5);
}

// A piece tips toward the side it overhangs, 1.5 degrees per unit, and sinks into the one
// below; the tower scrolls that much less.
void fantasma::tilt_and_sink() {
  constructor* c = world().find<constructor>();
  if (!c) return;
  const double d = c->desvio;
  angle = d > 0 ? -std::fabs(1.5 * d) : std::fabs(1.5 * d);
  double sink = std::fabs(0.5 * d);
  y += sink;
  if (angle > -0.1 && angle < 0.1) {
    y += 1;
    sink += 1;
  }
  const int k = kind_of_sprite(sprite);
  if (k == kShrimp || k == kOctopus) sink += 1;
  c->bajar -= sink;
}

// A top near an edge raises the caution tape on that side; one back inside fades it. A warning
// keeps its side until it has faded.
void fantasma::raise_lean_warning() {
  eng::World& w = world();
  testsushi* warning = w.find<testsushi>();
  if (x - 15 <= kLeftEdge && !warning) {
    w.create<testsushi>(100, 100)->opa2 = 0;
  } else if (x + 15 >= kRightEdge && !warning) {
    w.create<testsushi>(100, 100)->opa2 = 1;
  }
  if (x - 15 > kLeftEdge && x + 15 < kRightEdge && warning) {
    if (warning->opa2 == 0) warning->opa2 = 2;
    if (warning->opa2 == 1) warning->opa2 = 3;
  }
}

void fantasma::on_timer(int n) {
  if (n == 0) depth += 1;
  if (n == 1) {
    yscale = 0.1;  // the landing squash, which the spring undoes
    const constructor* c = world().find<constructor>();
    if (c && c->comanda.active()) world().create<contorno>(x, y);
  }
}

void fantasma::on_step() {
  const constructor* c = world().find<constructor>();
  if (c && c->bajar > 0) y += 1;

  if (inercia != 0) {
    if (yscale < 1) inercia += 0.02;
    if (yscale > 1.3) inercia -= 0.04;
    yscale += inercia;
    xscale = 1 + (1 - yscale) / 2;
    if (yscale + inercia <= 1 && yscale > 1) {
      xscale = yscale = 1;
      inercia = 0;
    }
    inercia *= 0.83;
  }

  if (y > kStageExit) remove();
}

// A dark outline first, then the piece.
void fantasma::on_draw() {
  world().canvas().sprite_flat(sprite, frame, x, y + 1, 1.15 * xscale, 1.2 * yscale, angle,
                               kPieceOutline, 0.6);
  draw_self();
  draw_mark(*this);
}

void fantasma::write_fields(eng::JsonWriter& w) const {
  w.field("tipo", kind_of_sprite(sprite)).field("angle", angle).field("inercia", inercia);
  w.field("xscale", xscale).field("yscale", yscale);
}

}  // namespace game
