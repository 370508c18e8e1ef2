#include "game/stage/zoom.hpp"

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/globals.hpp"

namespace game {

namespace {
constexpr double kPhaseStep = 1.8;
constexpr double kTurn = 20;  // the phase where closing in turns to opening out
constexpr double kEnd = 1.5;  // the phase left when the view snaps home

// Grows the view by `d` units each way about its centre (a negative d closes in).
void widen(eng::Rect& v, double d) {
  v.w += 2 * d;
  v.h += 2 * d;
  v.x -= d;
  v.y -= d;
}
}  // namespace

void zoom::on_step() {
  eng::Rect& view = world().display().view;
  // Both halves may run in one frame: that is the hold at the turn.
  if (zoom >= kTurn) {
    widen(view, -1);
    zoom -= kPhaseStep;
  }
  if (zoom < kTurn && zoom - kEnd > 0) {
    widen(view, 1);
    zoom -= kPhaseStep;
  }
  if (zoom - kEnd <= 0) {
    // Exactly home, whatever other punches did meanwhile.
    view = {g.winx, g.winy, g.anchura, g.altura};
    remove();
  }
}

void zoom::write_fields(eng::JsonWriter& w) const { w.field("zoom", zoom); }

}  // namespace game
