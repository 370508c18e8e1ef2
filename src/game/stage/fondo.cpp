/*
 * Keeps the session's lives and crane charge, and paints the crane, stall and lantern that show
 * them. Each step advances the stall animation, lantern swing and glow phase, and drawing only
 * reads them. The claw's lean and bob are looked up afresh for each draw and handed to the
 * helpers, so the parts move as one; with no claw both count as 0 and the crane stands upright.
 * Losing a life only lowers the count, and the next step that finds it at 0 or less ends the
 * session. Timer 0 repeats the last-life smoke and timer 1 the clouds, through particle systems
 * that creation must set up first.
 */
#include "game/stage/fondo.hpp"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/canvas.hpp"
#include "engine/json.hpp"
#include "engine/maths.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/haptics.hpp"
#include "game/core/palette.hpp"
#include "game/frontend/pausa.hpp"
#include "game/frontend/reinicio.hpp"
#include "game/frontend/trancintas.hpp"
#include "game/frontend/yatai.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"
#include "game/results/resultados.hpp"
#include "game/stage/humo.hpp"
#include "game/stage/object33.hpp"

namespace game {

namespace {
double deg(double a) { return a * std::numbers::pi / 180; }
}  // namespace

namespace crane {

namespace {

// The mast's lean factor runs from 4 under the stall (y 257) to 1 at its foot (y 577), its bob
// from 3 to 0.
constexpr double lean_at(double y) { return 1 + 3 * (577 - y) / 320; }
// At y 417 the lean factor is 1 + 3 * 160 / 320 = 2.5, so the bob factor is 1.5.
constexpr double bob_at(double y) { return lean_at(y) - 1; }

constexpr Piece mast(const char* s, double x, double y, Turn t = Turn::None) {
  return {s, x, y, lean_at(y), bob_at(y), t};
}
// The fixed 4 and 3 are what the mast formulas give at y 257, so these pieces stay joined to the
// mast's upper end as it leans.
constexpr Piece top(const char* s, double x, double y, Turn t) { return {s, x, y, 4, 3, t}; }

// The order is the drawing order, and the sprite ids are cached by index against it.
constexpr Piece kStructure[] = {
    top("spr_pieza1x", 24, 136, Turn::Jib),
    top("spr_pieza2x", 132, 136, Turn::Jib),
    top("spr_pieza3x", 240, 136, Turn::Jib),
    // The counterweight swings a little on its hangers.
    {"spr_sobrecarga", 314, 138, 4, 4, Turn::Jib},
    mast("spr_torre4", 218, 497),
    mast("spr_torre3", 218, 417),
    mast("spr_torre2", 218, 337),
    mast("spr_torre1", 218, 257),
    mast("spr_basetorre", 204, 577),
    mast("spr_tubo2", 219, 262, Turn::Lean),
    mast("spr_tubo3", 249, 262, Turn::Lean),
    mast("spr_motor3", 258, 300, Turn::Lean),
    mast("spr_tubo4", 230, 314, Turn::Lean),
    top("spr_diago1", 196, 199, Turn::None),
    top("spr_diago2", 214, 199, Turn::None),
    top("spr_diago3", 266, 199, Turn::None),
    top("spr_diago4", 284, 199, Turn::None),
    top("spr_detalle", 196, 199, Turn::Spin),
    top("spr_detalle", 214, 199, Turn::Spin),
    top("spr_detalle", 266, 199, Turn::Spin),
    top("spr_detalle", 284, 199, Turn::Spin),
    top("spr_tubo1", 250, 162, Turn::Lean),
    top("spr_motor1", 225, 178, Turn::Lean),
    top("spr_motor2", 223, 254, Turn::Lean),
    top("spr_enganchex", 262, 161, Turn::Jib),
};

constexpr Piece kFrontJib[] = {
    top("spr_pieza5b", 18, 136, Turn::Jib),
    top("spr_pieza1b", 60, 136, Turn::Jib),
    top("spr_pieza2b", 150, 136, Turn::Jib),
    top("spr_pieza3b", 258, 136, Turn::Jib),
    top("spr_piezacentrob", 222, 130, Turn::Jib),
};

}  // namespace

std::span<const Piece> structure() { return kStructure; }
std::span<const Piece> front_jib() { return kFrontJib; }

// Takes the lean in degrees. The trigonometry is done here once per pose, so a lean changed
// afterwards would leave the cosine and sine stale.
Claw::Claw(double rot, double bob, double swing)
    : rot(rot), bob(bob), swing(swing), cos_rot(eng::cos(deg(rot))), sin_rot(eng::sin(deg(rot))) {}

Placed place(const Piece& p, const Claw& c) { return place_at(p, p.x, p.y, c); }

// Turns first, then shifts by lean and bob. The factors come from the piece and not from (px, py),
// so a piece that has been moved still follows the claw as it would in its final place.
Placed place_at(const Piece& p, double px, double py, const Claw& c) {
  const double r = c.rot;
  double x = px, y = py, angle = 0;
  switch (p.turn) {
    case Turn::None:
      break;
    case Turn::Lean:
      angle = r;
      break;
    case Turn::Spin:
      angle = 4 * c.swing;
      break;
    case Turn::Jib: {
      // Counter-clockwise on screen with y pointing down.
      const double dx = x - kPivotX, dy = y - kPivotY;
      // The offsets were saved beforehand because x is overwritten here while the y line still
      // needs the old one. With a lean of 10, a point 100 left of the pivot goes to about (163.5,
      // 174.4): a positive lean lowers the jib's left end.
      x = kPivotX + dx * c.cos_rot + dy * c.sin_rot;
      y = kPivotY - dx * c.sin_rot + dy * c.cos_rot;
      angle = r;
      break;
    }
  }
  // The shift comes after the turn, so the jib's pivot itself travels with the lean: at lean 10
  // and factor 4 everything ends 40 units further left.
  return {x - p.lean * r, y + p.bob * c.bob, angle};
}

}  // namespace crane

namespace {
constexpr eng::Color kGlowDot{240, 227, 209};

// The last-life smoke puffs come this often.
constexpr double kSmokePeriod = 0.3 * eng::kFps;
// Three release periods long, so clouds from up to three timed releases drift at the same time.
constexpr double kCloudLife = 390 * eng::kFps;
constexpr double kCloudPeriod = 130 * eng::kFps;

// The lantern hangs from the awning by a cord; its paper body's middle is this far below.
constexpr double kLanternX = 192, kLanternY = 215, kLanternBody = 18;
// Each lamp is an 11 x 18 part of a lantern picture, from 9 units below its top.
constexpr double kLampW = 11, kLampH = 18, kLampTop = 9;

// Both x bounds come before the y bounds: {50, 60, 300, 310} covers x 50 to 60 and y 300 to 310.
struct Region {
  double x1, x2, y1, y2;
};

// Moves the emitter to the region and releases a single particle there. The region is set anew
// before each burst, which lets one emitter serve several places in turn.
void burst(eng::Particles& p, int sys, int emitter, int type, const Region& r,
           eng::Region shape = eng::Region::Rect) {
  p.emitter_region(sys, emitter, r.x1, r.x2, r.y1, r.y2, shape, eng::Distribution::InvGaussian);
  p.emitter_burst(sys, emitter, type, 1);
}

// How far the tower has scrolled, or 0 when nothing keeps that count, which leaves the clouds at
// their unshifted heights.
double scroll_depth(const eng::World& w) {
  const object33* o = w.find<object33>();
  return o ? o->diferencia : 0;
}

}  // namespace

void fondo::on_create() {
  depth = 80;
  make_clouds();
  // The first timed release comes after one second; from then on the timer re-arms itself with the
  // much longer cloud period.
  set_timer(1, eng::kFps);
  make_smoke();
}

// The layers need separate particle systems because each is shifted by its own fraction of the
// scroll. The bursts here put clouds in the sky at once, before any have had time to drift in from
// the right.
void fondo::make_clouds() {
  eng::Particles& p = world().particles();
  auto cloud = [&](double size_min, double size_max, double speed) {
    const int t = p.type_create();
    eng::ParticleType& pt = p.type(t);
    pt.sprite = spr("spr_nube");
    pt.random_frame = true;
    pt.size_min = size_min;
    pt.size_max = size_max;
    pt.speed_min = pt.speed_max = speed;
    // Direction 180 is leftwards. Equal minimum and maximum values give the clouds of a layer the
    // same speed and life, so they keep their spacing.
    pt.dir_min = pt.dir_max = 180;
    pt.life_min = pt.life_max = static_cast<int>(kCloudLife);
    return t;
  };

  nubes_sys = p.system_create(85);
  nubes = cloud(1, 1, 0.03);
  emisor_nubes = p.emitter_create(nubes_sys);
  for (const Region& r : {Region{50, 60, 300, 310}, Region{120, 140, 230, 250},
                          Region{230, 250, 270, 280}, Region{330, 350, 300, 310}})
    burst(p, nubes_sys, emisor_nubes, nubes, r);

  nubes_sys2 = p.system_create(85);
  nubes2 = cloud(1.2, 2.2, 0.05);
  emisor_nubes2 = p.emitter_create(nubes_sys2);
  for (const Region& r :
       {Region{290, 300, 170, 190}, Region{110, 130, 120, 130}, Region{240, 260, 10, 30}})
    burst(p, nubes_sys2, emisor_nubes2, nubes2, r);
}

// Only prepares the system, type and emitter; nothing is released until a puff is asked for.
void fondo::make_smoke() {
  eng::Particles& p = world().particles();
  luces = p.system_create(79);
  luz = p.type_create();
  eng::ParticleType& t = p.type(luz);
  t.shape = eng::PartShape::Smoke;
  t.size_min = 0.2;
  t.size_max = 0.3;
  t.orient_max = 360;
  t.color1 = t.color2 = t.color3 = {110, 114, 118};
  t.alpha1 = 1;
  t.alpha2 = 0.6;
  t.alpha3 = 0.2;
  t.life_min = static_cast<int>(1.5 * eng::kFps);
  t.life_max = 2 * eng::kFps;
  // Thrown downwards at first, it slows, stops and rises.
  t.speed_min = -2;
  t.speed_max = -1;
  // A start speed of -1 is used up after 50 frames and one of -2 after 100; from then on the speed
  // is positive and the smoke climbs.
  t.speed_incr = 0.02;
  t.dir_min = t.dir_max = 90;
  emisor_luz = p.emitter_create(luces);
}

// Runs at both the stage's and the game's end. Particle types do not belong to a system, so they
// are destroyed separately, while the emitter ids only need resetting.
void fondo::destroy_particles() {
  eng::Particles& p = world().particles();
  for (int* sys : {&nubes_sys, &nubes_sys2, &luces}) {
    p.system_destroy(*sys);  // its emitter goes with it
    *sys = -1;
  }
  emisor_nubes = emisor_nubes2 = emisor_luz = -1;
  for (int* type : {&nubes, &nubes2, &luz}) {
    p.type_destroy(*type);
    *type = -1;
  }
}

// The smoke timer starts when the count arrives at exactly 1. Reaching 0 starts nothing here,
// since the step handler notices it and ends the session.
void fondo::lose_life() {
  vida -= 1;
  buzz(world(), Buzz::LifeLost);
  if (vida == 1) set_timer(0, kSmokePeriod);
}

// Measured from the home view in the globals, so a shaking view does not move the button. There is
// no outer limit: a touch above the top edge or past the right one also counts. With a left edge
// of 0 and a width of 360, px must exceed 325.
bool fondo::in_pause_zone(double px, double py) {
  return py < g.winy + 35 && px > g.winx + g.anchura - 35;
}

void fondo::on_step() {
  eng::World& w = world();

  // The session is over: the machinery quietens and the belts stop.
  if (vida <= 0 && !w.exists<resultados>()) {
    for (const char* s : kMachinery)
      if (playing(s)) fade(s, 0.3 * g.sonido, 800);
    if (constructor* c = w.find<constructor>()) c->dificultad = 0;
    // Once the results exist the outer test fails and the block stops running. While a restart is
    // under way they are held back, and the block repeats each step.
    if (!w.exists<reinicio>()) w.create<resultados>(224, 250);
  }

  // The clouds sink with the landscape as the tower scrolls, layer A a little faster.
  const double d = scroll_depth(w);
  // The offset is worked out from the total scroll each time and not added up, so it cannot drift:
  // at 1000 units layer A sits 80 lower and layer B 70.
  w.particles().system_position(nubes_sys, 0, 0.08 * d);
  w.particles().system_position(nubes_sys2, 0, 0.07 * d);

  // The lantern turns freely near upright and is pulled back past 10 degrees either way.
  angle += swing;
  // Between -10 and 10 the speed is left alone. At 10.5 degrees it loses 0.063 a frame, so the
  // lantern slows, turns round and crosses the middle again.
  if (angle > 10) swing -= 0.006 * std::fabs(angle);
  if (angle < -10) swing += 0.006 * std::fabs(angle);

  // The glow pulses faster as lives are lost.
  halo += 0.02 + (3 - vida) / 50;
  // Drawing uses the phase's absolute value, so the jump from 1.5 to -1.5 does not show. At three
  // lives the phase gains 0.02 a frame, about 150 frames a round; at one life 0.06, about 50.
  if (halo > 1.5) halo = -1.5;

  // The pause button: a release on it during play or the tutorial.
  const constructor* c = w.find<constructor>();
  const eng::Input& in = w.input();
  // The test for a constructor must come before the call on it; without one there is no game to
  // pause and the release is ignored.
  if (in.pointer_released() && in_pause_zone(in.pointer_x(), in.pointer_y()) && c &&
      c->pausable() && !w.exists<pausa>()) {
    open_pause_page(w, x, y);
  }

  // The lantern hangs from the stall's awning and dips with it.
  imagen += 0.5;
  // Steps of 0.5 are exact in binary, so the equality tests on this value further down do hit. The
  // cycle has 61 steps, both 0 and 30 included.
  if (imagen > 30) imagen = 0;
  if (imagen >= 18 && imagen < 20) {
    corregirfarol = -1;
  } else if (imagen >= 20 && imagen < 28) {
    corregirfarol = -2;
  } else if (imagen >= 28 && imagen < 30) {
    corregirfarol = -1;
  } else if (imagen == 30) {
    // No branch covers 0 to 17.5, so the 0 set here lasts until the next dip begins at 18.
    corregirfarol = 0;
  }

  // The stall's pot steams twice a cycle (the title stall has its own chimney).
  if ((imagen == 7 || imagen == 21) && !w.exists<yatai>()) {
    const gancho2* claw = w.find<gancho2>();
    const double r = claw ? claw->rot : 0, m = claw ? std::fabs(claw->movi) : 0;
    // Uses the stall's own lean and bob factors, 4 and 3, so the puff starts at the pot wherever
    // the claw has pulled the stall.
    w.create<humo>(280 - 4 * r, 226 + 3 * m);
  }
}

// Each timer has to be set again after it fires. The smoke stops by itself: when the count is no
// longer 1, one last puff comes out and the timer is not renewed.
void fondo::on_timer(int n) {
  if (n == 0) {
    puff();
    if (vida == 1) set_timer(0, kSmokePeriod);
  } else if (n == 1) {
    spawn_clouds();
    set_timer(1, kCloudPeriod);
  }
}

// A smoke puff from the lantern: around a point that follows the crane's lean and bob and
// drifts only a little with the lantern's swing, just under its glow.
void fondo::puff() {
  const gancho2* claw = world().find<gancho2>();
  const double r = claw ? claw->rot : 0, m = claw ? std::fabs(claw->movi) : 0;
  // At a tilt of 10 degrees the swing moves the point by 0.3 * 10 * cos 10, about 3 units.
  const double xg = 197 + 0.3 * angle * eng::cos(deg(angle)) - 4 * r;
  const double yg = 233 + corregirfarol + 3 * m;
  burst(world().particles(), luces, emisor_luz, luz, {xg - 13, xg + 13, yg - 5, yg + 8},
        eng::Region::Ellipse);
}

// The middle of the lantern's paper body, which swings about the cord's hook.
eng::Vec2 fondo::glow_centre() const {
  // A positive tilt carries the body to the right: at 10 degrees it hangs about 3.1 units right of
  // the hook and 17.7 below it.
  const gancho2* claw = world().find<gancho2>();
  const double r = claw ? claw->rot : 0, m = claw ? std::fabs(claw->movi) : 0;
  const eng::SinCos a = eng::sincos(deg(angle));
  return {kLanternX - 4 * r + kLanternBody * a.sin,
          kLanternY + corregirfarol + 3 * m + kLanternBody * a.cos};
}

// New clouds come in beyond the right edge. Deep in the climb layer B's clouds are released
// lower, so that with the layer's sinking they appear at fixed heights on screen.
void fondo::spawn_clouds() {
  eng::Particles& p = world().particles();
  const double d = scroll_depth(world());
  // By this depth layer A has sunk 0.08 * 4600 = 368 units, so it gets no new clouds.
  if (d < 4600)
    for (const Region& r : {Region{400, 420, 230, 250}, Region{510, 530, 270, 280}})
      burst(p, nubes_sys, emisor_nubes, nubes, r);
  const double s = 0.07 * d;
  const Region high[] = {{440, 470, 120, 140}, {570, 600, 0, 30}, {650, 660, 170, 200},
                         {400, 420, -60, -50}, {510, 530, -150, -140}};
  // Subtracting s cancels the layer's own sinking at the moment of release. At depth 4000 s is
  // 280: the first region lies at 160 to 180 in the layer and shows at 440 to 460, while the fixed
  // one would show at 400 to 420.
  const Region deep[] = {{440, 470, 440 - s, 460 - s}, {570, 600, 330 - s, 360 - s},
                         {650, 660, 510 - s, 540 - s}, {400, 420, 240 - s, 270 - s},
                         {510, 530, 150 - s, 180 - s}};
  for (const Region& r : d < 4000 ? std::span<const Region>(high) : std::span<const Region>(deep))
    burst(p, nubes_sys2, emisor_nubes2, nubes2, r);
}

// The order of calls is the layering: what is drawn later covers what came before, so the front
// jib passes over the stall, lantern and lamps.
void fondo::on_draw() {
  eng::World& w = world();
  // The title stall paints its own scene.
  if (w.exists<yatai>()) return;
  eng::Canvas& cv = w.canvas();
  const gancho2* claw = w.find<gancho2>();
  const double r = claw ? claw->rot : 0, m = claw ? std::fabs(claw->movi) : 0;
  const double turn = claw ? claw->swing : 0;
  const bool fever = claw && claw->in_fever();

  const crane::Claw pose(r, m, turn);
  // The flat shade applies to whatever is drawn until it is cleared, so it must be reset before
  // the early return or it would carry over to later objects.
  if (fever) cv.set_flat(kFeverShade);
  draw_structure(crane::structure(), structure_ids_, pose);
  // The puffs' own depth of 81 puts them behind this object, where the structure would cover them.
  // Drawing them here sets them in front of the structure but behind the stall.
  w.each<humo>([&cv](const humo* h) {
    cv.sprite(h->sprite, h->frame, h->x, h->y, h->xscale, h->yscale, h->angle, h->colour,
              h->alpha);
  });
  draw_stall(r, m);
  draw_lives(r, m);
  draw_lamps(r, m);
  draw_structure(crane::front_jib(), jib_ids_, pose);
  // While the belts unfold, their unfolding draws the supports.
  if (!w.exists<trancintas>()) draw_belt_supports(cv);
  if (fever) {
    cv.set_flat(std::nullopt);
    return;
  }
  draw_points(r, m);
}

// Fills ids on the first call and pairs them with the pieces by index afterwards, so a given
// vector must always be passed with the same list.
void fondo::draw_structure(std::span<const crane::Piece> pieces, std::vector<int>& ids,
                           const crane::Claw& claw) {
  if (ids.empty())
    for (const crane::Piece& p : pieces) ids.push_back(spr(p.sprite));
  eng::Canvas& cv = world().canvas();
  for (size_t i = 0; i < pieces.size(); ++i) {
    const crane::Placed at = crane::place(pieces[i], claw);
    cv.sprite(ids[i], 0, at.x, at.y, 1, 1, at.angle);
  }
}

void fondo::draw_stall(double r, double m) {
  eng::Canvas& cv = world().canvas();
  const double x = crane::kStallX - 4 * r, y = crane::kShibaY + 3 * m;
  // The dog is drawn before the stall, so the stall covers it where they overlap. A pose number
  // other than 1, 2 or 3 shows it upright.
  const int dog = spr("spr_shiba");
  switch (shiba) {
    case 1:
      cv.sprite(dog, 0, x - 10, y, 1, 1, 30);
      break;
    case 2:
      cv.sprite(dog, 2, x + 2, y, 1, 1, -40);
      break;
    case 3:
      cv.sprite(dog, 1, x, y);
      break;
    default:
      cv.sprite(dog, 0, x, y);
      break;
  }
  cv.sprite(spr("spr_yatai2"), imagen, x, crane::kStallY + 3 * m);
}

void fondo::draw_lives(double r, double m) {
  eng::Canvas& cv = world().canvas();
  const double hx = kLanternX - 4 * r, hy = kLanternY + corregirfarol + 3 * m;
  // The 0 to 30 cycle becomes lantern frames 0 to 10, eleven in all.
  const double frame = std::round(imagen / 3);
  const double h = std::fabs(halo);
  const char* const lantern[] = {"spr_farol4", "spr_farol3", "spr_farol2", "spr_farol"};
  // Limits the count to 0 to 3 because it indexes the tables below: a negative count shows the
  // unlit lantern, and more than three looks like three.
  const int lives = vida >= 3 ? 3 : vida >= 2 ? 2 : vida >= 1 ? 1 : 0;
  cv.sprite(spr(lantern[lives]), lives > 0 ? frame : 0, hx, hy, 1, 1, angle);

  const eng::Vec2 glow = glow_centre();
  const double gx = glow.x, gy = glow.y;
  // With three lives the scale pulses between 0.56 and 1.16, with one between 0.36 and 0.81. The
  // first entry is a filler, as no glow is drawn at 0.
  const double glow_scale[] = {0, 0.3 * (h + 1.2), 0.3 * (h + 1.5), 0.4 * (h + 1.4)};
  if (lives > 0)
    cv.sprite(spr("spr_farolhalo"), 0, gx, gy, glow_scale[lives], glow_scale[lives], 0,
              eng::kWhite, 0.8 * (h + 0.1));
  // The two dots pulse against each other at three lives: as h goes from 0 to 1.5 this one fades
  // from 0.77 to 0.32 while the smaller one rises from 0.06 to 0.81.
  if (lives >= 2) cv.circle(gx, gy, lives == 3 ? 7 : 6, kGlowDot, 0.8 - (0.03 + 0.3 * h));
  if (lives == 3) cv.circle(gx, gy, 6, kGlowDot, 0.06 + 0.5 * h);

  for (int k = 0; k < lives; ++k)
    cv.sprite(spr("spr_corazon"), 0, crane::kHeartX[k] - 3 * r, crane::kHeartY + 2 * r + 3 * m, 1, 1, r);
}

void fondo::draw_lamps(double r, double m) {
  eng::Canvas& cv = world().canvas();
  const double y = crane::kLampY + 3 * m;
  cv.sprite(spr("spr_tabla"), 0, crane::kLampX[1] - 3 * r, y);
  // The lit lamps show the lantern picture of the charge they make up.
  const char* const lit[] = {"spr_farol3", "spr_farol2", "spr_farol"};
  // A charge of -1 lights no lamp. The charge must not pass 3, because it picks from the three
  // pictures in lit.
  const int charge = static_cast<int>(combo);
  const double frame = std::round(imagen / 3);
  for (int k = 1; k <= 3; ++k) {
    // The part is placed by its top-left corner while the constants give centres: lamp 1 at rest,
    // centred on (220, 121), starts at (214.5, 112).
    const double left = crane::kLampX[k - 1] - 3 * r - kLampW / 2, top = y - kLampH / 2;
    if (charge >= k) {
      // Each lamp runs one frame ahead of its left neighbour and wraps after frame 10: with frame
      // at 10, lamp 3 shows 12 mod 11 = 1.
      const double f = std::fmod(frame + k - 1, 11);
      cv.sprite_part(spr(lit[charge - 1]), f, 0, kLampTop, kLampW, kLampH, left, top);
      cv.sprite(spr("spr_farol5"), 0, left + 5, y, 1, 1, 0, eng::kWhite, std::fabs(halo) + 0.1);
    } else {
      cv.sprite_part(spr("spr_farol4"), 0, 0, kLampTop, kLampW, kLampH, left, top);
    }
  }
}

// Draws nothing when there is no constructor to hold the points. The cast drops any fraction, so
// 12.9 reads -12-.
void fondo::draw_points(double r, double m) {
  eng::World& w = world();
  const constructor* c = w.find<constructor>();
  if (!c) return;
  const std::string text = "-" + std::to_string(static_cast<long long>(c->cuenta)) + "-";
  w.canvas().text(fnt("fnt_miss"), crane::kPointsX - 3 * r, crane::kPointsY + 2 * r + 3 * m, text,
                  eng::HAlign::Center, eng::VAlign::Middle, crane::kPointsScale, crane::kPointsScale, -15 + r,
                  crane::kPointsColour);
}

// The cached sprite ids are left out, since they are looked up again by name whenever their lists
// are empty.
void fondo::write_fields(eng::JsonWriter& w) const {
  w.field("vida", vida).field("combo", combo).field("shiba", shiba).field("imagen", imagen);
  w.field("corregirfarol", corregirfarol).field("angle", angle).field("swing", swing);
  w.field("halo", halo);
  w.field("nubes_sys", nubes_sys).field("nubes", nubes).field("emisor_nubes", emisor_nubes);
  w.field("nubes_sys2", nubes_sys2).field("nubes2", nubes2).field("emisor_nubes2", emisor_nubes2);
  w.field("luces", luces).field("luz", luz).field("emisor_luz", emisor_luz);
}

}  // namespace game
