#include "game/tutorial/efectotut.hpp"

#include <cmath>
#include <optional>

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/palette.hpp"
#include "game/core/texts.hpp"
#include "game/fever/efectoencender.hpp"
#include "game/frontend/controls.hpp"
#include "game/stage/zoom.hpp"
#include "game/tutorial/tutre.hpp"

namespace game {

namespace {

constexpr double kWidest = 20;  // the practice ring's full radius
constexpr double kWindow = 8;   // a tap counts once the closing ring is this near
constexpr int kTaps = 3;        // timed taps that pass the lesson

constexpr eng::Color kTint{121, 173, 163};
constexpr eng::Color kLit{108, 216, 108};

}  // namespace

void efectotut::on_create() {
  depth = -3;
  set_timer(1, eng::kFps);
}

void efectotut::on_step() {
  const bool tap = world().input().pressed(eng::kKeyUp);
  radio += radio2;
  if (radio + radio2 >= kWidest) {
    radio = -kWidest;
    radio2 = 0;
  }
  // Taps while the closing ring is still far out spend the cycle's attempt.
  if (tap && radio + radio2 < -kWindow) intento = 0;
  if (radio < 0) {
    radio2 += 0.03;
    if (radio + radio2 >= -kWindow && intento == 1 && tap) {
      timed_tap();
      radio = 0;
      radio2 = 0.5;
    }
    if (radio + radio2 >= 0) {
      radio = 0;
      radio2 = 0;
      set_timer(0, 3);
    }
  } else if (timer[0] > 0) {
    if (tap && intento == 1) timed_tap();
  } else {
    radio2 += 0.1;
  }
}

void efectotut::timed_tap() {
  eng::World& w = world();
  play_at("snd_brillo", 0.7);
  if (!w.exists<zoom>()) w.create<zoom>(x, y);
  if (brillo < 2) play("snd_brillo");
  ++brillo;
  if (brillo == kTaps) {
    if (tutre* t = w.find<tutre>()) t->activar = 3;
    remove();
  }
}

void efectotut::on_timer(int n) {
  if (n != 0) return;
  intento = 1;
  if (timer[1] <= 0) {
    play("snd_reactiva");
    set_timer(1, eng::kFps);
  }
  radio = 0;
  radio2 = 0.5;
}

void efectotut::on_draw() {
  eng::Canvas& c = world().canvas();
  const eng::Rect& v = world().display().drawn;
  // The tint under the message, and over the left belts' edge when the view shows it.
  c.rect(180, v.y, v.x + v.w, v.y + v.h, kTint, 0.7);
  if (g.winx < 45) c.rect(v.x, v.y, 40, v.y + v.h, kTint, 0.7);

  c.sprite(spr("sprite161"), 0, x, y, 1, 1, 0, eng::kWhite, 0.9);
  for (const double r : {radio, radio - 0.5, radio - 1}) outline_circle(c, x, y, std::abs(r), 0.9);
  // The arrow shows while the ring grows and through the tap window.
  if (radio + radio2 >= -kWindow) c.sprite(spr("spr_flecha"), 0, x, y + 20, 1, 1, 90);

  for (int i = 0; i < kTaps; ++i) {
    const double my = 370 + 42 * i;
    if (brillo > i) {
      c.circle(220, my, 16, kLit);
    } else {
      c.sprite(spr("sprite124"), 2, 220, my);
    }
  }

  const int font = fnt("fnt_resul");
  const Text lesson = for_hand(Text::RecoveryLesson, hand_in_use(world().input()));
  c.text(font, 185, 330, text(lesson), eng::HAlign::Left, eng::VAlign::Bottom, 1, 1, 0, kCreamLight);
  if (const std::optional<Accent> a = accent(lesson)) {
    // Over its letter wherever the font sets it: the word begins the last line, drawn from x 185.
    const double ax = 185 + c.text_width(font, a->word.substr(0, a->letter)) +
                      c.text_width(font, a->word.substr(a->letter, 1)) / 2;
    c.sprite(spr("spr_g"), 0, ax, 318, 1, 1, 0, kCreamLight);
  }
}

void efectotut::write_fields(eng::JsonWriter& w) const {
  w.field("radio", radio).field("radio2", radio2).field("intento", intento).field("brillo", brillo);
}

}  // namespace game
