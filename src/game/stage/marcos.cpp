#include "game/stage/marcos.hpp"

#include <cmath>

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/globals.hpp"
#include "game/play/gancho2.hpp"

namespace game {

namespace {
constexpr double kOpening = 170;  // what the bars leave of the port's width
constexpr double kPace = 2;       // units per frame, closing and opening
constexpr double kPanUntil = 50;  // the view follows the bars while they are narrower
}  // namespace

void marcos::on_create() {
  depth = -21;  // in front of everything in play, the cannon included
  marcos = 0;
  // The home left edge (the view's x unless a punch or shake has it): the fever's pan
  // starts and ends there.
  cxbase = g.winx;
}

void marcos::on_step() {
  eng::World& w = world();
  eng::Display& d = w.display();
  const gancho2* claw = w.find<gancho2>();
  const double full = std::round((d.port.w - kOpening) / 2);
  if (claw && claw->sobre > 0) {
    marcos += kPace;
    if (marcos > full) marcos = full;
  } else {
    marcos -= kPace;
    if (marcos <= 0) {
      marcos = 0;
      remove();  // this last step still brings the view home
    }
  }
  if (marcos < kPanUntil) d.view.x = cxbase + marcos;
  g.winx = d.view.x;
}

void marcos::on_draw() {
  const gancho2* claw = world().find<gancho2>();
  // A shot's recoil kicks the bars' inner edges; they ease back as the claw settles.
  const double kick = 0.3 * (claw ? claw->vspeed : 0);
  eng::Canvas& c = world().canvas();
  c.rect(g.winx - 2, g.winy - 10, g.winx + marcos + kick, 600, eng::kBlack);
  c.rect(g.winx + g.anchura - marcos - kick, g.winy - 10, g.winx + g.anchura, 600, eng::kBlack);
}

void marcos::write_fields(eng::JsonWriter& w) const {
  w.field("marcos", marcos).field("cxbase", cxbase);
}

}  // namespace game
