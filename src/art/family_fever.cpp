// family_fever.cpp -- the fever sprites: their rows of the sprite table and their painters.
// The cannon and its parts, the hook head that swings into the crane, the muzzle flashes, the
// lamps' light sweep with the lamp shape it is kept to, the flares, and the recovery ring's
// spark, target mark and claw shine mask. Steel and brass, lit warm from the sunset side.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "art/painter.hpp"
#include "art/painters.hpp"
#include "art/shapes.hpp"
#include "art/sprites.hpp"
#include "engine/display_list.hpp"

namespace art {

namespace {

constexpr Rgba kSteel{71, 78, 88}, kSteelLight{112, 120, 132}, kTeal{55, 76, 76};
constexpr Rgba kNight{36, 46, 52}, kWarm{240, 177, 150}, kAccent{246, 132, 114};
constexpr Rgba kCream{240, 219, 192}, kCreamLight{255, 239, 204}, kSun{250, 90, 90};
constexpr Rgba kBrass{214, 168, 112}, kBrassDark{150, 104, 66}, kWhite{255, 255, 255};
constexpr Rgba kSmoke{189, 203, 177};

constexpr double kPi = std::numbers::pi;

// 0 at the first frame, 1 at the last.
double progress(int frame, int frames) {
  return std::clamp(frame, 0, frames - 1) / (frames - 1.0);
}

constexpr BoltLook kBolt{kCream, 0.4, kTeal};

// A soft round glow fading to nothing at radius r.
void glow(Painter& p, double cx, double cy, double r, Rgba colour) {
  p.circle(cx, cy, r);
  p.fill(Paint::radial(cx, cy, r, colour, colour.with_alpha(0)));
}

// Paints one frame of another sprite (w x h units, origin ox, oy) into the target with its
// origin at (x, y), scaled and turned about that origin: the hook head and the claw base are
// built from the claw's own pictures, so they always match it.
void stamp(eng::Pixmap& target, double density, PaintFn paint, int frame, double w, double h,
           double ox, double oy, double x, double y, double scale = 1, double angle = 0) {
  auto part = std::make_shared<eng::Pixmap>(static_cast<int>(std::ceil(w * density)),
                                            static_cast<int>(std::ceil(h * density)));
  paint(*part, density, frame);
  const double a = angle * kPi / 180, c = std::cos(a), s = std::sin(a);
  eng::QuadCmd q;
  q.src = part;
  q.sw = part->w;
  q.sh = part->h;
  const eng::Affine local{scale, 0, 0, scale, -ox * density * scale, -oy * density * scale};
  q.m = local.then(eng::Affine{c, -s, s, c, x * density, y * density});
  eng::rasterize(q, target);
}

// --- the cannon ---

// The barrel hangs from its top centre; a slot down its front shows the spring punching
// through (the spring is drawn behind it) and the muzzle is its bottom edge.
void paint_canon(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  const Paint body = Paint::linear(3, 0, 29, 0,
                                   {{0, mix(kSteelLight, kWarm, 0.35)}, {0.35, kSteelLight},
                                    {1, kSteel}});
  p.rounded_rect(5, 8, 22, 28, 4);
  p.fill(body);
  // The breech block under the holder, and the muzzle ring.
  p.rounded_rect(2, 0, 28, 11, 3.5);
  p.fill(Paint::linear(0, 0, 0, 11, kSteelLight, kSteel));
  p.rounded_rect(3, 33, 26, 7, 3);
  p.fill(Paint::linear(0, 33, 0, 40, kSteel, kNight));
  // The crane's red band round the barrel.
  p.rect(5, 14, 22, 3);
  p.fill(kAccent);
  p.rect(5, 14, 22, 0.8);
  p.fill(kCreamLight.with_alpha(0.5));
  // The slot: cut clean through, with a dark rim.
  p.rounded_rect(12.5, 19.5, 7, 13, 3);
  p.fill(kNight);
  p.rounded_rect(13.5, 20.5, 5, 11, 2.5);
  p.set_mode(Mode::Erase);
  p.fill(kWhite);
  p.set_mode(Mode::Over);
  // Warm light along the lit edge, bolts on the breech.
  p.rounded_rect(6.5, 11, 1.6, 21, 0.8);
  p.fill(kWarm.with_alpha(0.6));
  p.rounded_rect(4, 1.2, 22, 1.2, 0.6);
  p.fill(kWarm.with_alpha(0.5));
  for (const double x : {7.0, 16.0, 25.0}) bolt(p, x, 6, 1.3, kBolt);
  p.rounded_rect(4, 34, 24, 1, 0.5);
  p.fill(kCream.with_alpha(0.35));
}

// The spring and its pusher plate, hanging from its top centre.
void paint_resorte(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  p.rounded_rect(5.5, 0, 3, 4, 1);
  p.fill(kSteel);
  // Coil: the back turns darker, the front turns lit.
  const int turns = 5;
  const double top = 2, bottom = 19, pitch = (bottom - top) / turns;
  for (int i = 0; i < turns; ++i) {
    const double y = top + i * pitch;
    p.line(11.5, y, 2.5, y + pitch / 2);
    p.stroke(kTeal, 1.5);
  }
  for (int i = 0; i < turns; ++i) {
    const double y = top + i * pitch + pitch / 2;
    p.line(2.5, y, 11.5, y + pitch / 2);
    p.stroke(Paint::linear(2, 0, 12, 0, mix(kSteelLight, kWarm, 0.4), kSteelLight), 1.7);
  }
  p.rounded_rect(1, 19, 12, 6, 2.2);
  p.fill(Paint::linear(0, 19, 0, 25, kBrass, kBrassDark));
  p.rounded_rect(2.5, 19.8, 9, 1, 0.5);
  p.fill(kCreamLight.with_alpha(0.6));
}

// The striker: a brass lever hinged at its right end, its knob out to the left.
void paint_percutor(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  p.rounded_rect(2, 2.6, 13, 2.8, 1.4);
  p.fill(Paint::linear(0, 2.6, 0, 5.4, kBrass, kBrassDark));
  p.circle(3.2, 4, 2.6);
  p.fill(Paint::radial(2.4, 3.2, 2.6, mix(kBrass, kCreamLight, 0.4), kBrassDark));
  bolt(p, 14, 4, 1.5, kBolt);
}

// The holder that runs on the jib: a trolley with two wheels and the cable lugs 10 units
// either side of its centre.
void paint_agarrecanon(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  for (const double x : {8.0, 28.0}) {
    p.rounded_rect(x - 2.2, 0, 4.4, 6, 1.5);
    p.fill(kNight);
  }
  p.rounded_rect(5, 6, 26, 8, 2.5);
  p.fill(Paint::linear(0, 6, 0, 14, kTeal, darken(kTeal, 0.3)));
  p.rounded_rect(1, 2, 34, 6, 3);
  p.fill(Paint::linear(0, 2, 0, 8, kSteelLight, kSteel));
  p.rect(1.5, 6.2, 33, 1.1);
  p.fill(kAccent);
  p.rounded_rect(3, 2.6, 30, 1, 0.5);
  p.fill(kWarm.with_alpha(0.55));
  for (const double x : {8.0, 28.0}) {
    p.circle(x, 2.5, 2.4);
    p.fill(kNight);
    bolt(p, x, 2.5, 1, kBolt);
  }
  bolt(p, 18, 10, 1.2, kBolt);
}

// The feed pipe: comes down from the top of the image 14 units wide and bends left into the
// cannon's side at the bottom (that end is hidden behind the barrel).
void paint_tuberia(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  const Paint pipe = Paint::linear(1, 0, 15, 0,
                                   {{0, mix(kSteel, kWarm, 0.35)}, {0.3, kSteelLight},
                                    {1, kSteel}});
  p.rect(1, 0, 14, 84);
  p.fill(pipe);
  p.begin_path();
  p.move_to(1, 80);
  p.line_to(15, 80);
  p.quad_to(15, 93, 2, 93);
  p.line_to(0, 93);
  p.line_to(0, 86);
  p.quad_to(1, 86, 1, 80);
  p.close();
  p.fill(Paint::linear(0, 80, 0, 93, kSteelLight, kSteel));
  // Flanges, and a sight glass with a warm glow of the pieces running down.
  for (const double y : {6.0, 30.0, 54.0, 76.0}) {
    p.rounded_rect(0, y, 16, 3, 1);
    p.fill(Paint::linear(0, y, 0, y + 3, kSteelLight, kTeal));
  }
  p.rounded_rect(4.5, 38, 7, 12, 2.5);
  p.fill(kNight);
  p.rounded_rect(5.5, 39, 5, 10, 2);
  p.fill(Paint::linear(0, 39, 0, 49, kCreamLight.with_alpha(0.85), kWarm.with_alpha(0.7)));
  p.rounded_rect(3, 0, 1.4, 80, 0.7);
  p.fill(kWarm.with_alpha(0.45));
}

// --- the hook head piece ---

// The claw's head assembly as it hangs from its mount on the jib (the image's origin): the
// coupling, the hook head and the claw. Frame 0 is exactly the claw at rest; through frame 4
// the claw folds up and swings into the head, which tips over as it is stored in the crane.
void paint_sprite117(eng::Pixmap& target, double density, int frame) {
  const double t = progress(frame, 5);
  const double ox = 20, oy = 6;  // the mount
  // As the claw draws them: the head 3 units below the mount, the claw's pivot 24 below it.
  // Sizes and origins are the claw parts' rows of the sprite table.
  const double head_turn = -25 * t;
  const double a = head_turn * kPi / 180;
  const double pivot_drop = 21 - 12 * t;  // from the head's top, along the head
  const double bx = ox - 1 + pivot_drop * std::sin(a);
  const double by = oy + 3 + pivot_drop * std::cos(a);
  const double body_scale = 1 - 0.35 * t, body_turn = head_turn + 75 * t;
  stamp(target, density, paint_agarre3, 0, 36, 34, 18, 2, bx, by, body_scale, body_turn);
  stamp(target, density, paint_garfio1, 0, 22, 22, 11, 0, ox, oy + 3, 1, head_turn);
  stamp(target, density, paint_enganche, 2, 24, 12, 12, 6, ox, oy);
  stamp(target, density, paint_gancho3, 0, 36, 34, 18, 2, bx, by, body_scale, body_turn);
}

// --- flashes and flares ---

// The muzzle flash, blowing out to the left of its origin (the game turns one up-left and
// mirrors the other up-right): a white burst, a flame puff, then steam drifting off.
void paint_fogonazo(eng::Pixmap& target, double density, int frame) {
  Painter p(target, density);
  const double t = progress(frame, 9);
  const double ox = 22, oy = 8;
  const double flame = std::max(0.0, 1 - 2.2 * t);
  if (flame > 0) {
    glow(p, ox - 6, oy, 8 * (0.6 + t), kWarm.with_alpha(0.8 * flame));
    p.ellipse(ox - 4 - 8 * t, oy, 6 + 6 * t, 3.2 + 2 * t);
    p.fill(Paint::radial(ox - 3, oy, 10, kCreamLight.with_alpha(flame), kSun.with_alpha(0.7 * flame)));
    four_point_star(p, ox - 3, oy, 6 * flame + 2, 0.25, 0, kWhite.with_alpha(flame));
  }
  // Puffs of steam move out, swell and thin away.
  const double fade = 1 - 0.85 * t;
  const struct {
    double dx, dy, r;
  } puffs[] = {{-6, -2.5, 2.6}, {-11, 1.5, 3.2}, {-16, -1, 3.6}};
  for (const auto& q : puffs) {
    const double reach = 0.35 + 0.65 * t;
    const double r = q.r * (0.5 + 0.7 * t);
    p.circle(ox + q.dx * reach * 1.2, oy + q.dy * reach, r);
    p.fill(Paint::radial(ox + q.dx * reach * 1.2 - r * 0.3, oy + q.dy * reach - r * 0.3, r,
                         kCreamLight.with_alpha(0.85 * fade), kSmoke.with_alpha(0.6 * fade)));
  }
}

// The lamp flare: a four-pointed twinkle with a soft halo, centred on its origin.
void paint_destello(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  glow(p, 8, 8, 7, kCreamLight.with_alpha(0.6));
  four_point_star(p, 8, 8, 7.5, 0.16, 0, kCreamLight);
  for (int i = 0; i < 4; ++i) {
    const double a = (45 + 90 * i) * kPi / 180;
    p.line(8, 8, 8 + 3.6 * std::cos(a), 8 + 3.6 * std::sin(a));
    p.stroke(kWhite.with_alpha(0.7), 0.6);
  }
  glow(p, 8, 8, 2.6, kWhite);
}

// The full-charge flare: long rays on the axes, short ones between, round a bright core.
void paint_destello1(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  const double c = 14;
  glow(p, c, c, 11, kCreamLight.with_alpha(0.55));
  const Paint rays = Paint::radial(c, c, 14, kWhite, kCreamLight.with_alpha(0.2));
  four_point_star(p, c, c, 13.5, 0.12, 0, rays);
  four_point_star(p, c, c, 8, 0.16, 45, rays);
  glow(p, c, c, 4.5, kWhite);
  p.circle(c, c, 1.8);
  p.fill(kWhite);
}

// --- the lamps' sweep ---

// The light band. The lamps slide it up 129 - r units down their 19-unit image and the claw
// shine 51 - r down its 35-unit one (r from 0 to 65), so each sees its own band: the lamps
// the upper one, the claw the lower. The origin sits 130 units below the top.
void paint_brillo(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  const struct {
    double y, rise, thickness;  // centre at the left edge, rise across 21 units
  } bands[] = {{37, 7, 9}, {116, 10, 11}};
  for (const auto& b : bands) {
    const double half = b.thickness / 2;
    // The soft edges run across the band, square to its slant.
    const double len = std::hypot(21.0, b.rise);
    const double nx = b.rise / len * half, ny = 21 / len * half;
    const double cx = 10.5, cy = b.y - b.rise / 2;
    p.polygon({{0, b.y - half}, {21, b.y - b.rise - half}, {21, b.y - b.rise + half},
               {0, b.y + half}});
    p.fill(Paint::linear(cx - nx, cy - ny, cx + nx, cy + ny,
                         {{0, kCreamLight.with_alpha(0)},
                          {0.35, kWhite.with_alpha(0.9)},
                          {0.55, kWhite.with_alpha(0.9)},
                          {1, kCreamLight.with_alpha(0)}}));
  }
}

// The lamp's shape, 11 x 19 with its top-left at the origin: the round paper lamp of the
// charge sign, cap, body and foot where the sign's lamp pictures have them. The sweep is kept
// inside it.
void paint_farolbase(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  p.rounded_rect(3, 0, 5, 3, 1);
  p.fill(kSteel);
  p.rounded_rect(3, 15.6, 5, 3, 1);
  p.fill(kSteel);
  p.rounded_rect(0.5, 2, 10, 15, 4.5);
  p.fill(Paint::linear(0, 2, 0, 17, kCreamLight, kWarm));
  p.set_mode(Mode::Atop);
  for (const double y : {6.0, 9.5, 13.0}) {
    p.rect(0, y, 11, 0.6);
    p.fill(kBrassDark.with_alpha(0.35));
  }
  p.set_mode(Mode::Over);
}

// --- the recovery ring ---

// The spark at the claw's jaws, bursting out to the left of its origin (the right-hand one
// is mirrored): three rays shoot out and fade; the last frame, held while the ring runs, is
// a small steady glint.
void paint_efecto(eng::Pixmap& target, double density, int frame) {
  Painter p(target, density);
  const double ox = 18, oy = 8;
  if (frame >= 8) {
    glow(p, ox - 4, oy, 4, kCreamLight.with_alpha(0.7));
    four_point_star(p, ox - 4, oy, 3.2, 0.25, 0, kWhite);
    return;
  }
  const double t = frame / 7.0;
  const double reach = 4 + 12 * (1 - (1 - t) * (1 - t));
  const double fade = 1 - 0.7 * t;
  glow(p, ox - 2, oy, 6 * (1 - t) + 1, kWarm.with_alpha(0.8 * fade));
  for (const double turn : {-35.0, 0.0, 35.0}) {
    const double a = (180 + turn) * kPi / 180;
    const double len = turn == 0 ? reach : reach * 0.75;
    const double x1 = ox + len * std::cos(a), y1 = oy + len * std::sin(a);
    const double x0 = ox + len * 0.35 * std::cos(a), y0 = oy + len * 0.35 * std::sin(a);
    p.line(x0, y0, x1, y1);
    p.stroke(kWarm.with_alpha(0.7 * fade), 2.2);
    p.stroke(kCreamLight.with_alpha(fade), 1);
    p.circle(x1, y1, 1.1);
    p.fill(kWhite.with_alpha(fade));
  }
}

// The ring's target mark: a thin circle with four ticks round a dot, white so the game can
// tint it.
void paint_sprite161(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  p.circle(8, 8, 5);
  p.stroke(kWhite, 0.9);
  for (int i = 0; i < 4; ++i) {
    const double a = i * kPi / 2;
    p.line(8 + 3 * std::cos(a), 8 + 3 * std::sin(a), 8 + 7.2 * std::cos(a), 8 + 7.2 * std::sin(a));
    p.stroke(kWhite, 1.1);
  }
  p.circle(8, 8, 1.1);
  p.fill(kWhite);
}

// The claw's closed body, 21 units wide: the shape the success shine is kept to. The claw's
// pivot is at (10.5, 2).
void paint_ganchobase(eng::Pixmap& target, double density, int) {
  stamp(target, density, paint_gancho3, 0, 36, 34, 18, 2, 10.5, 2);
}

const SpriteDef kFever[] = {
    // The cannon, coupled under the jib. The barrel hangs from its top centre and is 32 wide,
    // so a new shot piece starts hidden inside it; the holder's lugs take the cables at x +-10.
    {"spr_canon", 1, 32, 40, 16, 0, {}, paint_canon},
    {"spr_resorte", 1, 14, 26, 7, 0, {}, paint_resorte},
    {"spr_percutor", 1, 16, 8, 14, 4, {}, paint_percutor},
    {"spr_agarrecanon", 1, 36, 14, 18, 7, {}, paint_agarrecanon},
    // The feed pipe's origin is where it enters the barrel; its top is 86 units above, so it
    // reaches the top of the play view and meets the feed pipe drawn above it.
    {"spr_tuberia", 1, 18, 94, 0, 86, {}, paint_tuberia},
    // The hook head piece, 5 frames: 0 mounted on the claw, 4 stored in the crane. Its origin
    // is the claw's mount on the jib.
    {"sprite117", 5, 40, 64, 20, 6, {}, paint_sprite117},
    // The muzzle flash: 9 frames, the animation ends as it passes frame 8.
    {"spr_fogonazo", 9, 24, 16, 22, 8, {}, paint_fogonazo},
    // Flares, centred on their origins; the big one is scaled up to 4 times, so it is painted
    // finer.
    {"spr_destello", 1, 16, 16, 8, 8, {}, paint_destello},
    {"spr_destello1", 1, 28, 28, 14, 14, {}, paint_destello1, 8},
    // The light band and the two shapes it is kept to: a lamp (11 x 19) and the claw's closed
    // body (21 x 35).
    {"spr_brillo", 1, 21, 180, 0, 130, {}, paint_brillo},
    {"spr_farolbase", 1, 11, 19, 0, 0, {}, paint_farolbase},
    {"spr_ganchobase", 1, 21, 35, 0, 0, {}, paint_ganchobase},
    // The recovery ring: the spark at the jaws (9 frames, the last one held) and the target.
    {"spr_efecto", 9, 20, 16, 18, 8, {}, paint_efecto},
    {"sprite161", 1, 16, 16, 8, 8, {}, paint_sprite161},
};

}  // namespace

std::span<const SpriteDef> fever_sprites() { return kFever; }

}  // namespace art
