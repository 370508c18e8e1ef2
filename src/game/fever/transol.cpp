#include "game/fever/transol.hpp"

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/play/gancho2.hpp"

namespace game {

namespace {
constexpr double kSunX = 180, kSunY = 287;
// The cream sun shows once the red one is this much bigger than it.
constexpr double kCreamFrom = 273;
constexpr eng::Color kRed{250, 90, 90}, kCream{240, 219, 192};
}  // namespace

void transol::on_create() {
  depth = 85;  // in front of the sky, behind the stage
  const gancho2* claw = world().find<gancho2>();
  if (claw && claw->sobre > 0) {
    tran = 1;
    radio = kSmall;
  } else {
    tran = 2;
    radio = kFull;
  }
}

void transol::on_step() {
  if (tran == 1) {
    if (radio <= kFull - 1) radio *= 1.05;
    if (radio > kFull - 1) {
      radio = kFull;
      remove();
    }
  } else {
    if (radio >= kSmall + 1) radio *= 0.96;
    if (radio < kSmall + 1) {
      radio = kSmall;
      remove();
    }
  }
}

void transol::on_draw() {
  eng::Canvas& c = world().canvas();
  c.circle(kSunX, kSunY, radio, kRed);
  if (radio > kCreamFrom) c.circle(kSunX, kSunY, radio - kCreamFrom, kCream);
}

void transol::write_fields(eng::JsonWriter& w) const {
  w.field("tran", tran).field("radio", radio);
}

}  // namespace game
