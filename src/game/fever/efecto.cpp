#include "game/fever/efecto.hpp"

#include <cmath>
#include <numbers>

#include "engine/json.hpp"
#include "engine/maths.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/fever/efectoencender.hpp"
#include "game/play/claw_rates.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"
#include "game/stage/zoom.hpp"

namespace game {

namespace {

constexpr double kShineEnd = 65;
constexpr double kBaseW = 21, kBaseH = 35;       // the claw's closed body
constexpr double kBasePivotX = 10.5, kBasePivotY = 2;  // the claw's pivot in that picture
constexpr double kBandStart = 51;  // the shine's band starts this far down the body
constexpr double kWindow = 8;      // a tap counts once the closing ring is this near

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

}  // namespace

eng::Vec2 efecto::jaws(const eng::Object& claw) {
  const eng::SinCos a = eng::sincos(radians(claw.angle));
  return {claw.x + 30 * a.sin, claw.y - 13 + 30 * a.cos};
}

efecto::~efecto() { free_image(world().canvas(), surf_brillo); }

void efecto::on_create() {
  depth = -3;
  sprite = spr("spr_efecto");
  const gancho2* claw = world().find<gancho2>();
  orientar = claw && x > claw->x ? 0 : 1;
  xscale = orientar == 1 ? 0.8 : -0.8;
  yscale = 1.4;
  if (claw) angle = claw->angle;
}

void efecto::on_step() {
  eng::World& w = world();
  const gancho2* claw = w.find<gancho2>();
  if (!claw) return;
  // Both sparks stay at the jaws as the claw swings.
  angle = claw->angle;
  const eng::Vec2 j = jaws(*claw);
  x = j.x + (orientar == 1 ? -10 : 10);
  y = j.y;
  if (orientar == 0) return;
  if (brillo == 1) {
    shine();
    return;
  }
  const constructor* c = w.find<constructor>();
  const double d = c ? c->dificultad : 0;
  const bool tap = w.input().pressed(eng::kKeyUp);
  // A tap while the closing ring is still far out spends the attempt.
  if (tap && radio + radio2 < -kWindow) intento = 0;
  if (frame >= 4) run_ring(d, tap);
}

// The ring grows, accelerating, to 20 - d units, then closes in faster and faster. The
// chance is the last 8 units of the closing and 3 frames after it has closed.
void efecto::run_ring(double d, bool tap) {
  const double widest = 20 - d;
  if (radio >= 0 && radio + radio2 >= widest) {
    radio = -widest;
    radio2 = 0;
  } else {
    radio += radio2;
  }
  if (radio < 0) {
    radio2 += 0.035 + d / 100;
    if (radio + radio2 >= 0) {
      radio = 0;
      radio2 = 0;
      set_timer(0, 3);
    }
  } else if (timer[0] < 0) {
    radio2 += 0.1 + d / 100;
  }
  const bool closing_in = radio < 0 && radio + radio2 >= -kWindow;
  if (tap && intento == 1 && (closing_in || timer[0] > 0)) succeed(d);
}

void efecto::succeed(double d) {
  eng::World& w = world();
  play_at("snd_brillo", 0.7);
  if (!w.exists<zoom>()) w.create<zoom>(x, y);
  // Until it next reaches its right stop, where the claw sets its own speed again.
  if (gancho2* claw = w.find<gancho2>()) claw->velocidad = claw::recovered_speed(d);
  radio = 0;
  radio2 = 0;
  brillo = 1;
}

void efecto::shine() {
  radio += 1.5;
  if (radio >= kShineEnd) {
    remove();
    return;
  }
  paint_light_band(world().canvas(), surf_brillo, kBaseW, kBaseH, kBandStart - radio,
                   spr("spr_ganchobase"));
  radio2 += 0.04;
  if (radio2 > 1) radio2 = -1;
}

void efecto::on_timer(int n) {
  if (n == 0 && brillo == 0) remove();  // the chance has passed
}

void efecto::on_animation_end() {
  // The spark holds its last frame; the decoration's job is done then.
  frame = 8;
  frame_speed = 0;
  if (orientar == 0) remove();
}

void efecto::on_draw() {
  draw_self();
  if (orientar == 0) return;
  eng::World& w = world();
  const gancho2* claw = w.find<gancho2>();
  if (!claw) return;
  eng::Canvas& c = w.canvas();
  const eng::Vec2 j = jaws(*claw);
  if (brillo == 0) {
    if (frame < 4) return;
    c.sprite(spr("sprite161"), 0, j.x, j.y, 1, 1, 0, eng::kWhite, 0.7);
    for (const double r : {radio, radio - 0.5, radio - 1}) outline_circle(c, j.x, j.y, std::fabs(r), 0.7);
    return;
  }
  if (c.image_exists(surf_brillo)) {
    // The image turns with the claw about the claw's pivot.
    const eng::SinCos a = eng::sincos(radians(claw->angle));
    const double ca = a.cos, sa = a.sin;
    const double px = claw->x - 1, py = claw->y - 15;
    const double left = px - (kBasePivotX * ca + kBasePivotY * sa);
    const double top = py - (-kBasePivotX * sa + kBasePivotY * ca);
    c.image(surf_brillo, left, top, 1, 1, claw->angle, eng::kWhite, 0.8);
  }
  const double s = std::fabs(radio2);
  c.sprite(spr("spr_destello"), 0, j.x, j.y, s, s, 3 * radio, eng::kWhite, 0.8);
}

void efecto::write_fields(eng::JsonWriter& w) const {
  w.field("orientar", orientar).field("radio", radio).field("radio2", radio2);
  w.field("intento", intento).field("brillo", brillo).field("surf_brillo", surf_brillo);
}

}  // namespace game
