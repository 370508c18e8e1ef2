#include "game/core/avisoguardar.hpp"

#include <algorithm>
#include <cmath>

#include "engine/json.hpp"
#include "engine/maths.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/palette.hpp"
#include "game/core/save_file.hpp"
#include "game/core/texts.hpp"

namespace game {

namespace {
constexpr int kFadeIn = 15, kFadeOut = 30;
constexpr double kTextScale = 0.75;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

void avisoguardar::on_create() { depth = -100; }  // over everything drawn in play

void avisoguardar::on_step() {
  if (mostrar > 0) {
    --mostrar;
  } else if (const SaveNotice n = take_save_notice(); n != SaveNotice::None) {
    mostrar = kNoticeFrames;
    reparada = n == SaveNotice::Repaired;
  }
}

// A line of the game's lettering on a dark band at the foot of the view, under the lowest
// belt, sized to the view so that it reads the same on the zoomed title.
void avisoguardar::on_draw() {
  if (mostrar <= 0) return;
  const double a = std::min({1.0, (kNoticeFrames - mostrar) / double(kFadeIn), mostrar / double(kFadeOut)});
  eng::Canvas& cv = world().canvas();
  const eng::Rect& v = world().display().drawn;
  const double s = v.w / 270 * kTextScale;
  const int font = fnt("fnt_resul");
  const char* text = game::text(reparada ? Text::SaveRepaired : Text::CannotSave);
  const double half_w = cv.text_width(font, text) * s / 2, half_h = cv.text_height(font, text) * s / 2;
  const double cx = v.x + v.w / 2, cy = v.y + v.h - half_h - 3 * s;
  const double r = half_h + 1.5 * s;
  // One outline for the rounded band, so that its see-through fill never overlaps itself
  // (a polygon takes eight points: four for each end).
  constexpr int kArc = 3;
  eng::Vec2 band[2 * (kArc + 1)];
  for (int i = 0; i <= kArc; ++i) {
    const eng::SinCos t = eng::sincos(kPi * i / kArc);
    band[i] = {cx + half_w + r * t.sin, cy - r * t.cos};
    band[kArc + 1 + i] = {cx - half_w - r * t.sin, cy + r * t.cos};
  }
  cv.polygon(band, 2 * (kArc + 1), kTeal, 0.8 * a);
  cv.text(font, cx, cy, text, eng::HAlign::Center, eng::VAlign::Middle, s, s, 0, kCreamLight, a);
}

void avisoguardar::on_game_end() { flush_saves(); }

void avisoguardar::write_fields(eng::JsonWriter& w) const { w.field("mostrar", mostrar); }

}  // namespace game
