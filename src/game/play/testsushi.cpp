#include "game/play/testsushi.hpp"

#include <cmath>

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/play/minicau.hpp"

namespace game {

void testsushi::on_create() { depth = 79; }

void testsushi::on_step() {
  eng::World& w = world();
  // A scrap of tape peels off every 30 frames.
  cantidad += 1;
  if (cantidad == 90) {
    w.create<minicau>(x, y);
    cantidad = 0;
  }
  if (cantidad == 30 || cantidad == 60) w.create<minicau>(x, y);

  if (!fading()) {
    // |opa| falls from 0.8 to 0.2, then rises back to 0.8, and so on.
    if (opa > 0) {
      opa *= 0.94;
      if (opa * 0.94 < 0.2) opa = -0.2;
    } else {
      opa *= 1.04;
      if (opa * 1.04 <= -0.8) opa = 0.8;
    }
  } else {
    opa *= 0.96;
    if (opa > -0.1 && opa < 0.1) {
      for (minicau* m : w.all<minicau>()) m->remove();
      remove();
    }
  }
}

// The tape scrolls up one unit a frame: its rows from `cantidad` on at the top of the strip,
// two whole images, then its first `cantidad` rows ending at the strip's bottom.
void testsushi::on_draw() {
  eng::Canvas& cv = world().canvas();
  const int tape = spr("spr_caution");
  const double sx = strip_x(), a = std::fabs(opa), c = cantidad, h = kTapeHeight;
  auto rows = [&](double top, double n, double at_y) {
    cv.sprite_part(tape, 0, 0, top, 16, n, sx, at_y, 1, 1, eng::kWhite, a);
  };
  rows(c, h - c, kStripTop);
  rows(0, h, kStripTop + h - c);
  rows(0, h, kStripTop + 2 * h - c);
  rows(0, c, kStripTop + 3 * h - c);
}

void testsushi::write_fields(eng::JsonWriter& w) const {
  w.field("cantidad", cantidad).field("opa", opa).field("opa2", opa2);
}

}  // namespace game
