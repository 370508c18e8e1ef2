#include "game/stage/object33.hpp"

#include <algorithm>
#include <string>

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/inicio.hpp"
#include "game/core/palette.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"

namespace game {

namespace {
constexpr double kViewBottom = 590;  // the view's bottom edge in both framings
constexpr double kPlayY = 285;       // the bamboo's height in play
// The bamboo's play look fades in over the last 63 units of the stall's rise.
constexpr double kFadeSpan = 63;

// A hill layer stands at base + rate * diferencia and is drawn while that height is under its
// limit, past which its images have sunk out of view. Its band reaches to the next layer.
struct Layer {
  double base, rate, limit;
  eng::Color band;
  int fog;  // the fog system drawn over it (index into niebla), -1 none
};

// Back to front: layer 5 (farthest) to layer 1 (nearest).
constexpr Layer kLayers[5] = {
    {395, 0.1, 730, {157, 138, 111}, -1},
    {360, 0.12, 657, {166, 146, 117}, 3},
    {360, 0.16, 659, {150, 132, 107}, 2},
    {385, 0.2, 675, {134, 117, 96}, 0},
    {370, 0.25, 667, {112, 98, 80}, -1},
};

// The four images of a layer: the two middle halves and the two ends beyond the view.
constexpr char kPieceLetters[4] = {'a', 'b', 'i', 'd'};
constexpr double kPieceX[4] = {179, 180, 44, 315};

double height(const Layer& l, double d) { return l.base + l.rate * d; }
bool shown(const Layer& l, double d) { return height(l, d) < l.limit; }

// A fog system: its particles, where it is released at creation (x relative to the system, y
// at random in its range), where the timer lets a new one in from the left, the hills it
// belongs to, and where it stands: (45, base + rate * diferencia).
struct Fog {
  double size, speed, life_s, alpha;  // life in seconds
  double y0, y1;
  double start_x[4];
  int starts;
  double spawn_x;
  int layer;  // index into kLayers
  double base, rate;
};

constexpr Fog kFog[4] = {
    {5, 0.06, 170, 0.4, -10, 10, {300, 170, 40}, 3, -200, 3, 450, 0.2},
    {7, 0.08, 170, 0.4, 30, 60, {300, 170, 40}, 3, -250, 3, 490, 0.25},
    {3, 0.04, 170, 0.4, 0, 20, {300, 170, 40}, 3, -130, 2, 400, 0.16},
    {3, 0.03, 200, 0.3, 10, 20, {320, 200, 110, 20}, 4, -130, 1, 390, 0.12},
};
constexpr int kSelfDrawnFog = 1;  // niebla2 hangs in front of the whole landscape
constexpr double kFogX = 45;
constexpr double kFogPeriod = 3000;

}  // namespace

void object33::on_create() {
  eng::World& w = world();
  w.randomize();  // the fog's scatter starts from a fresh seed, as the stage build does
  if (restarting_into_play(*this)) y = kPlayY;
  depth = 82;
  set_timer(0, 3 * eng::kFps);
  for (int l = 0; l < 5; ++l)
    for (int k = 0; k < 4; ++k)
      hills_[l][k] = spr("spr_fondo" + std::to_string(5 - l) + kPieceLetters[k]);

  eng::Particles& p = w.particles();
  for (int i = 0; i < 4; ++i) {
    const Fog& f = kFog[i];
    tipo_[i] = p.type_create();
    eng::ParticleType& t = p.type(tipo_[i]);
    t.shape = eng::PartShape::Smoke;
    t.size_min = t.size_max = f.size;
    t.speed_min = t.speed_max = f.speed;
    t.orient_min = 90;
    t.orient_max = 360;
    t.color1 = t.color2 = t.color3 = {227, 199, 159};
    t.alpha1 = t.alpha2 = t.alpha3 = f.alpha;
    t.life_min = t.life_max = static_cast<int>(f.life_s * eng::kFps);

    niebla[i] = p.system_create(i == kSelfDrawnFog ? 81 : depth);
    p.system_automatic_draw(niebla[i], i == kSelfDrawnFog);
    for (int k = 0; k < f.starts; ++k)
      p.create(niebla[i], f.start_x[k], w.rng().random_range(f.y0, f.y1), tipo_[i], 1);
  }
  place_fog();
}

void object33::on_step() {
  const constructor* c = world().find<constructor>();
  if (c && c->bajar > 0) diferencia += 1;
  place_fog();
}

void object33::place_fog() {
  eng::Particles& p = world().particles();
  for (int i = 0; i < 4; ++i)
    p.system_position(niebla[i], kFogX, kFog[i].base + kFog[i].rate * diferencia);
}

void object33::on_timer(int n) {
  if (n != 0) return;
  eng::World& w = world();
  eng::Particles& p = w.particles();
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    if (!p.system_exists(niebla[i])) continue;
    const Fog& f = kFog[i];
    if (shown(kLayers[f.layer], diferencia)) {
      p.create(niebla[i], f.spawn_x, w.rng().random_range(f.y0, f.y1), tipo_[i], 1);
      any = true;
    } else {
      p.system_destroy(niebla[i]);
      niebla[i] = -1;
    }
  }
  if (any) set_timer(0, kFogPeriod);
}

void object33::fog_update(bool on) {
  for (const int id : niebla) world().particles().system_automatic_update(id, on);
}

void object33::destroy_fog() {
  eng::Particles& p = world().particles();
  for (int i = 0; i < 4; ++i) {
    p.system_destroy(niebla[i]);
    p.type_destroy(tipo_[i]);
    niebla[i] = tipo_[i] = -1;
  }
}

void object33::on_draw() {
  eng::World& w = world();
  eng::Canvas& c = w.canvas();
  if (in_fever(w)) c.set_flat(kFeverShade);

  const double d = diferencia;
  const eng::Rect& view = w.display().drawn;
  for (int l = 0; l < 5; ++l) {
    const Layer& layer = kLayers[l];
    if (!shown(layer, d)) continue;
    const double h = height(layer, d);
    const double next = l + 1 < 5 ? height(kLayers[l + 1], d) : kViewBottom;
    // The band starts a unit up under the images, so no hairline opens between them. Once
    // the layer has sunk below the view its band is out of view too.
    if (h < kViewBottom)
      c.rect(view.x, std::min(h - 1, next), view.x + view.w, std::max(h - 1, next), layer.band);
    for (int k = 0; k < 4; ++k) c.sprite(hills_[l][k], 0, kPieceX[k], h);
    if (layer.fog >= 0) w.particles().system_draw(niebla[layer.fog], c);
  }

  // The bamboo: the title's close look, then the play look fading in as the stall rises.
  const int back = spr("spr_bambu1"), front = spr("spr_bambu2");
  const double top = y + 0.35 * d;
  auto bamboo = [&](int frame, double alpha) {
    for (const double bx : {-15.0, 152.0})
      c.sprite(back, frame, bx, top + 191, 1, 1, 0, eng::kWhite, alpha);
    for (const double bx : {-15.0, 152.0})
      c.sprite(front, frame, bx, top + 190, 1, 1, 0, eng::kWhite, alpha);
  };
  if (y >= kPlayY) {
    bamboo(1, 1);
  } else {
    bamboo(0, 1);
    if (y > kPlayY - kFadeSpan) bamboo(1, 1 - (kPlayY - y) / kFadeSpan);
  }
}

void object33::write_fields(eng::JsonWriter& w) const {
  w.field("diferencia", diferencia);
  w.array("niebla", niebla, 4);
}

}  // namespace game
