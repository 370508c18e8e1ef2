#include "game/frontend/pausab.hpp"

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/frontend/controls.hpp"
#include "game/frontend/pausa.hpp"
#include "game/frontend/reinicio.hpp"
#include "game/frontend/yatai.hpp"
#include "game/play/constructor.hpp"

namespace game {

namespace {

constexpr double kGearSize = 26;
constexpr double kGearTop = 551;  // the gears answer below this line

}  // namespace

bool pausab::on_left_gear(double px, double py) {
  return py > kGearTop && g.winx + 4 < px && px < g.winx + 31;
}

bool pausab::on_right_gear(double px, double py) {
  const double right = g.winx + g.anchura;
  return py > kGearTop && right - 31 < px && px < right - 4;
}

void pausab::on_create() {
  modo = world().exists<yatai>() ? 0 : 1;
}

// In play Esc, P or the pad's Start does what the pause button does. On the title, one click
// per touch on a gear; the stall hides its prompt while one is held.
void pausab::on_step() {
  eng::World& w = world();
  if (modo == 1 && pause_pressed(w.input())) open_pause_page_if_allowed(w);
  yatai* stall = w.find<yatai>();
  if (!stall || modo != 0 || w.exists<reinicio>()) return;
  const eng::Input& in = w.input();
  if (!in.pointer_held()) {
    stall->click = 1;
    return;
  }
  const double px = in.pointer_x(), py = in.pointer_y();
  if ((on_left_gear(px, py) || on_right_gear(px, py)) && stall->click == 1) {
    play("snd_click");
    stall->click = 0;
  }
}

void pausab::on_draw() {
  eng::World& w = world();
  eng::Canvas& cv = w.canvas();
  const double vx = g.winx, vy = g.winy, W = g.anchura, H = g.altura;

  const constructor* c = w.find<constructor>();
  if (c && c->pausable()) {
    // The short (play) view keeps the icon tucked closer into its corner.
    if (g.altura == 480) {
      cv.sprite(spr("spr_pausa"), 0, vx + W - 20, vy + 20);
    } else {
      cv.sprite(spr("spr_pausa"), 0, vx + W - 30, vy + 25);
    }
  }

  if (modo != 0 || w.exists<reinicio>()) return;
  const eng::Input& in = w.input();
  const bool down = in.pointer_held();
  const double px = in.pointer_x(), py = in.pointer_y();
  const int left = down && on_left_gear(px, py) ? 1 : 0;
  const int right = down && on_right_gear(px, py) ? 1 : 0;
  const int gear = spr("spr_gear2"), gear21 = spr("spr_gear21");
  const eng::Sprite& s = w.sprites().get(gear);
  const double sx = kGearSize / s.w, sy = kGearSize / s.h;
  cv.sprite(gear, left, vx + 5, vy + H - 31, sx, sy);
  cv.sprite(gear21, right, vx + W - 31, vy + H - 31, sx, sy);
  if (yatai* stall = w.find<yatai>(); stall && stall->foco != 0) {
    const double gx = stall->foco == 1 ? vx + 5 : vx + W - 31;
    draw_focus(cv, {stall->foco, gx, vy + H - 31, gx + kGearSize, vy + H - 5});
  }
}

void pausab::write_fields(eng::JsonWriter& w) const { w.field("modo", modo); }

}  // namespace game
