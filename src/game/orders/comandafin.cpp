/*
 * Plays the verdict on an order: a scroll pops up, then either spins away to make room for a
 * points badge or gives way to a blinking torn one. on_create picks the branch once, in fin, and
 * from there the counter subir drives everything. on_step takes it from 40 down to -90, where the
 * object removes itself, and on_draw chooses its pictures by ranges of the same counter, so a
 * changed range in one has to be checked against the other.
 */
#include "game/orders/comandafin.hpp"

#include <cmath>
#include <string>

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/play/constructor.hpp"
#include "game/play/piece_marks.hpp"

namespace game {

namespace {
constexpr double kFront = -10;  // in front of the pieces once it has popped
constexpr double kEnd = -90;
constexpr eng::Color kGood{0, 255, 127};
constexpr eng::Color kBroken{242, 24, 24};

bool between(double v, double lo, double hi) { return v >= lo && v <= hi; }
}  // namespace

void comandafin::on_create() {
  depth = 1;
  sprite = spr("spr_pergaminop");
  frame_speed = 0;
  const constructor* c = world().find<constructor>();
  // pedido is read only here, so it must already hold the outcome when this object is created.
  // Without a constructor the verdict is the broken one.
  fin = c && c->pedido == 10 ? 0 : 1;
  play(fin == 0 ? "snd_comandabien" : "snd_comandamal");
  subir = 40;
  parpadeo = 0;
  xscale = yscale = 0.1;
  angle = 0;
}

// Grows fast past full size, then settles on it.
void comandafin::pop() {
  if (xscale < 1) {
    // From 0.1 this takes twelve calls: 0.11, 0.122, and so on to 0.988 and then 1.97.
    xscale *= 1 + xscale;
  } else if (xscale > 1) {
    depth = kFront;
    // Clamped at exactly 1, because a scale slipping below it would enter the growing branch again
    // and nearly double.
    xscale = xscale * 0.95 <= 1 ? 1 : xscale * 0.95;
  }
  yscale = xscale;
}

void comandafin::on_step() {
  if (subir > -15) pop();
  if (fin == 0 && subir <= -15) {
    if (subir > -30) {
      xscale = xscale * 0.9 <= 0.1 ? 0 : xscale * 0.9;
      yscale = xscale;
    } else {
      pop();
    }
  }
  if (subir > 0) {
    subir -= 4;
    y -= 4;
    // The count below follows in the same step, so subir goes from 8 straight to -1, after nine
    // steps and a climb of 36.
    if (subir - 4 <= 0) subir = 0;
  }
  if (subir <= 0) subir -= 1;
  if (fin == 0) {
    // The spin quickens as the scroll shrinks: 6 degrees a step at scale 1, 10 at 0.2.
    if (subir < -15) angle += -5 * (2.2 - xscale);
    if (subir == -30) xscale = yscale = 0.1;  // the badge grows from here
    // On for 14 steps, off for 6.
    parpadeo = between(subir, -44, -31) || between(subir, -64, -51) || between(subir, -84, -71);
  }
  if (subir <= kEnd) remove();
}

void comandafin::on_draw() {
  eng::Canvas& cv = world().canvas();
  const int paper = spr("spr_pergaminop");
  // A picture over a silhouette of the small scroll in the verdict's colour.
  const auto scroll = [&](int pic, double px, double xs, double turn, eng::Color c) {
    cv.sprite_flat(paper, 0, px, y, 1.1 * xs, 1.4 * yscale, turn, c, 0.9);
    cv.sprite(pic, 0, px, y, xs, yscale, turn);
    draw_mark(cv, pic, px, y, xs, yscale, turn);
  };
  if (fin == 0) {
    if (subir > -30) scroll(sprite, x, xscale, angle, kGood);
    if (between(subir, -11, -1)) {
      const int spark = spr("spr_efecto21");
      // subir is negative here, so its size serves as the frame, 1 to 11.
      const double f = std::fabs(subir);
      cv.sprite(spark, f, x, y - 13, 1, 1, 0, eng::kWhite, 0.9);
      cv.sprite(spark, f, x, y + 16, 1, -1, 0, eng::kWhite, 0.9);
    }
    // Nothing is drawn at -30, the step in which the scale is reset for the badge.
    if (subir <= -31) {
      cv.sprite(spr("sprite124"), parpadeo ? 0 : 1, x, y, xscale, yscale, 0, eng::kWhite, 0.9);
      const std::string text = "+" + std::to_string(static_cast<long>(std::lround(puntos)));
      cv.text(fnt("fnt_1"), x, y, text, eng::HAlign::Center, eng::VAlign::Middle, xscale, yscale,
              0, parpadeo ? kGood : eng::kWhite);
    }
    return;
  }
  if (subir > -25) scroll(sprite, x, xscale, 0, kBroken);
  // Shown for 24 steps, then twice for 9, with gaps of 6.
  if (between(subir, -49, -26) || between(subir, -64, -56) || between(subir, -79, -71)) {
    const int torn = spr("spr_pergaminoroto");
    cv.sprite_flat(torn, 0, x - 3, y, 1.1 * xscale, 1.4 * yscale, 25, kBroken, 0.9);
    cv.sprite(torn, 0, x - 3, y, xscale, yscale, 25);
    // The negative x scale mirrors the same picture into the other half, leaning the opposite way.
    cv.sprite_flat(torn, 0, x + 3, y, -1.1 * xscale, 1.4 * yscale, -25, kBroken, 0.9);
    cv.sprite(torn, 0, x + 3, y, -xscale, yscale, -25);
  }
}

void comandafin::write_fields(eng::JsonWriter& w) const {
  w.field("fin", fin).field("subir", subir).field("parpadeo", parpadeo);
  w.field("puntos", puntos).field("xscale", xscale).field("angle", angle);
}

}  // namespace game
