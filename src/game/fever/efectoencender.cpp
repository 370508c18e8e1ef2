/*
 * Animates a lamp's light-up, with the combo of fondo choosing the mode. on_step advances the
 * three radio counters and repaints or frees the sweep image, and on_draw turns that state into
 * flares and rings. radio2 changes meaning with the mode: a signed size at charges 1 and 2, an
 * angle at 3.
 */
#include "game/fever/efectoencender.hpp"

#include <algorithm>
#include <cmath>

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/play/gancho2.hpp"
#include "game/stage/fondo.hpp"

namespace game {

namespace {
constexpr double kLampW = 11, kLampH = 19;
constexpr double kLampAbove = 9;  // the lamp's picture starts this far above its centre
// The band slides up across the lamp from this far down.
constexpr double kBandStart = 129;
}  // namespace

void paint_light_band(eng::Canvas& c, eng::ImageId& image, double w, double h, double down,
                      int shape) {
  // The image is made once and reused through the caller's id, so the caller must free it, as the
  // destructor here does.
  if (!c.image_exists(image)) image = c.image_create(w, h);
  c.target_image(image);
  c.clear(eng::kBlack, 0);
  c.sprite(spr("spr_brillo"), 0, 0, down);
  // The band has to be drawn before the shape, which then trims it. Blend and target are put back
  // afterwards so that later drawing is not affected.
  c.set_blend(eng::Blend::Mask);
  c.sprite(shape, 0, 0, 0);
  c.set_blend(eng::Blend::Normal);
  c.target_reset();
}

void free_image(eng::Canvas& c, eng::ImageId& image) {
  if (image != 0) c.image_free(image);
  image = 0;
}

void outline_circle(eng::Canvas& c, double x, double y, double r, double alpha) {
  c.ring(x, y, r - 0.5, r + 0.5, eng::kWhite, alpha);
}

double efectoencender::lamp_x(int k, double rot) { return 206 + 14 * k - 3 * rot; }
double efectoencender::lamp_y(int k, double movi) {
  // The bob only lowers the lamp: movi -1 and 1 both give 124 for k 1.
  return (k == 2 ? 122 : 121) + 3 * std::fabs(movi);
}

efectoencender::~efectoencender() { free_image(world().canvas(), surf_brillo); }

void efectoencender::on_create() {
  depth = -3;
  const fondo* f = world().find<fondo>();
  const int k = f ? static_cast<int>(f->combo) : 0;
  if (k >= 1 && k <= 3) move_to_lamp(k);
}

void efectoencender::move_to_lamp(int k) {
  const gancho2* claw = world().find<gancho2>();
  if (!claw) return;
  x = lamp_x(k, claw->rot);
  y = lamp_y(k, claw->movi);
}

void efectoencender::on_step() {
  const fondo* f = world().find<fondo>();
  const double combo = f ? f->combo : 0;
  // At no charge it stands still where it is, and carries on when the charge comes back.
  if (combo == 1 || combo == 2) {
    charging(static_cast<int>(combo));
  } else if (combo == 3) {
    full_charge();
  }
  // Either branch may have removed the object, and going on could paint a new image for it.
  if (!alive()) return;
  eng::Canvas& c = world().canvas();
  if (radio < kSweepEnd) {
    paint_light_band(c, surf_brillo, kLampW, kLampH, kBandStart - radio, spr("spr_farolbase"));
  } else {
    free_image(c, surf_brillo);
  }
}

void efectoencender::charging(int k) {
  move_to_lamp(k);
  // From 0, step 81 gives 64.8 and step 82 hits the cap, which ends the light-up.
  radio = std::min(radio + 0.8, kSweepEnd);
  if (radio >= kSweepEnd) {
    remove();
    return;
  }
  // The flare swells, snaps back and dies away, stopping just short of crossing 0.
  if (radio2 >= 0) {
    // From 0, step 34 passes 1 and snaps to -1, then 33 more steps reach about -0.01, where it
    // rests. That is 67 steps, so the flare is over before the sweep ends.
    radio2 += 0.03;
    if (radio2 > 1) radio2 = -1;
  } else if (radio2 + 0.03 < 0) {
    radio2 += 0.03;
  }
}

void efectoencender::full_charge() {
  if (!playing("snd_combo2") && !playing("snd_combo")) play_at("snd_combo", 0.5);
  move_to_lamp(3);
  // The ring swells out to 100 units, jumps to closing, and restarts until the cannon docks.
  if (radio3 >= 0) {
    // Growing from 0.1 past 2 takes 62 steps and shrinking from -2 to within 0.2 of zero takes 45,
    // so a pulse lasts 107 steps.
    radio3 *= 1.05;
    if (radio3 > 2) radio3 = -2;
  } else if (radio3 < -0.2) {
    radio3 *= 0.95;
  }
  if (radio3 < 0 && radio3 >= -0.2) {
    // Tested only as a pulse finishes, so the ring is not cut off halfway.
    if (borrar == 1) {
      remove();
      return;
    }
    radio3 = 0.1;
  }
  radio2 += 3;
  radio = std::min(radio + 0.8, kSweepEnd);
}

void efectoencender::on_draw() {
  eng::World& w = world();
  eng::Canvas& c = w.canvas();
  if (c.image_exists(surf_brillo))
    c.image(surf_brillo, x - kLampW / 2, y - kLampAbove, 1, 1, 0, eng::kWhite, 0.8);
  const fondo* f = w.find<fondo>();
  if (f && f->combo == 3) {
    const gancho2* claw = w.find<gancho2>();
    const double rot = claw ? claw->rot : 0, movi = claw ? claw->movi : 0;
    const double cx = 246 - 3 * rot, cy = 122 + 3 * std::fabs(movi);
    // Squaring drops the sign, so the closing half shrinks the ring: -2 gives 100, and the restart
    // at 0.1 gives 0.25.
    const double r = 25 * radio3 * radio3;
    outline_circle(c, cx, cy, r, 0.8);
    outline_circle(c, cx, cy, r + 1, 0.8);
    const double s = std::fabs(2 * radio3);
    c.sprite(spr("spr_destello1"), 0, cx, cy, s, s, radio2, eng::kWhite, 0.8);
  } else {
    const double s = 1.5 * std::fabs(radio2);
    c.sprite(spr("spr_destello"), 0, x, y, s, s, 3 * radio, eng::kWhite, 0.8);
  }
}

void efectoencender::write_fields(eng::JsonWriter& w) const {
  w.field("radio", radio).field("radio2", radio2).field("radio3", radio3);
  w.field("borrar", borrar).field("surf_brillo", surf_brillo);
}

}  // namespace game
