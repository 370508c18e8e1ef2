#include "game/stage/screenshake.hpp"

#include <algorithm>

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/ajustes.hpp"
#include "game/core/globals.hpp"
#include "game/stage/fondo.hpp"

namespace game {

namespace {

// The stage the shakes keep the view in: the scene is drawn across x 0..360 and its floor
// ends just below y 590. Home framings keep clear of these edges but on the tallest displays
// (a view over 590 units tall starts above y 0), where a shake jolts about the stage's top.
constexpr double kStageWidth = 360;
constexpr double kStageHeight = 600;
constexpr int kStartled = 3, kUpright = 0;

void set_shiba(eng::World& w, int pose) {
  if (fondo* f = w.find<fondo>()) f->shiba = pose;
}

}  // namespace

double shake_home_x(double left) { return std::clamp(left, 0.0, kStageWidth / 2); }

double shake_home_y(const eng::Rect& view) {
  return std::clamp(g.winy, 0.0, std::max(0.0, kStageHeight - view.h));
}

void screenshake::on_create() {
  depth = 89;  // just in front of the sky
  agitar = 20;
  // The home left edge rather than the view's own: a shake that starts while another shake
  // or a zoom punch has moved the view must still end on the home rectangle.
  cxbase = g.winx;
}

void screenshake::on_step() {
  eng::World& w = world();
  eng::Rect& view = w.display().view;
  view.x = shake_home_x(cxbase);
  view.y = shake_home_y(view);
  view.x += w.rng().random_range(-agitar, agitar);
  view.y += w.rng().random_range(-agitar, agitar);
  agitar *= 0.9;
  set_shiba(w, kStartled);
  if (agitar <= kShakeSettled) {
    view.x = cxbase;
    view.y = g.winy;
    set_shiba(w, kUpright);
    remove();
  }
}

void screenshake::on_draw() {
  // The night that falls at once over the whole screen is a flash: none with less motion.
  if (reduced_motion()) return;
  eng::Canvas& c = world().canvas();
  constexpr eng::Color kNight{44, 54, 64}, kMoon{240, 219, 192};
  c.rect(-30, -30, 390, 610, kNight);
  c.circle(180, 287, 87, kMoon, 0.3);
  c.circle(180, 287, 84, kMoon);
}

void screenshake::write_fields(eng::JsonWriter& w) const {
  w.field("agitar", agitar).field("cxbase", cxbase);
}

}  // namespace game
