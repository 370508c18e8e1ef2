#include "game/stage/aviso.hpp"

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/palette.hpp"
#include "game/frontend/reinicio.hpp"
#include "game/kinds.hpp"
#include "game/play/gancho2.hpp"

namespace game {

namespace {

constexpr int kMaxLevel = 3;
constexpr double kMarkGap = 10;  // between the centres of neighbouring marks

// One exclamation mark pivoting on (mx, my), a little below its middle so that a mark 20
// units over a piece's foot clears the piece's top even at the pulse's largest: a tapering
// bar with rounded ends over a dot; red inside a paper edge and a dark rim, so that it reads
// on the sun and on the pale sky alike.
void draw_mark(eng::Canvas& c, double mx, double my, double s) {
  const struct {
    double grow;
    eng::Color colour;
  } layers[] = {{1.2, kTeal}, {0.6, kCreamLight}, {0, kSunRed}};
  for (const auto& l : layers) {
    const double top = (2.5 + l.grow) * s, foot = (1.2 + l.grow) * s;
    const double top_y = my - 9.1 * s, foot_y = my - 2.6 * s;
    const eng::Vec2 bar[] = {
        {mx - top, top_y}, {mx + top, top_y}, {mx + foot, foot_y}, {mx - foot, foot_y}};
    c.circle(mx, top_y, top, l.colour);
    c.polygon(bar, 4, l.colour);
    c.circle(mx, foot_y, foot, l.colour);
    c.circle(mx, my + 1.1 * s, (1.7 + l.grow) * s, l.colour);
  }
}

}  // namespace

void aviso::on_create() {
  const eng::World& w = world();
  if (on_results(w) || w.exists<reinicio>()) {
    remove();
    return;
  }
  aviso = 1;
  tamanio = 0;
  xscale = yscale = 1.2;
}

void aviso::on_step() {
  // A spring round 1: the scale swings between about 0.84 and 1.2 every 24 frames.
  xscale += tamanio;
  if (xscale > 1) tamanio -= 0.01;
  if (xscale < 1) tamanio += 0.01;
  yscale = xscale;
  if (in_fever(world())) remove();  // misses cost nothing in fever
}

void aviso::on_draw() {
  eng::Canvas& c = world().canvas();
  const double first = x - (aviso - 1) * kMarkGap / 2;
  for (int i = 0; i < aviso; ++i) draw_mark(c, first + i * kMarkGap, y, xscale);
}

void aviso::raise() {
  if (aviso < kMaxLevel) aviso += 1;
}

void aviso::write_fields(eng::JsonWriter& w) const {
  w.field("aviso", aviso).field("tamanio", tamanio).field("xscale", xscale);
}

void remove_warnings(eng::World& w) {
  for (aviso* a : w.all<aviso>()) a->remove();
}

}  // namespace game
