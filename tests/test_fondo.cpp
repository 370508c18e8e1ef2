// The stage object: the life-loss step and the last-life smoke, the end of a session, the
// lantern's sway, glow and dip, the stall's steam, the clouds, and what its drawing shows in
// play, in fever and under the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>
#include <vector>

#include "engine/canvas.hpp"
#include "engine/mixer.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/frontend/yatai.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"
#include "game/results/resultados.hpp"
#include "game/stage/fondo.hpp"
#include "game/stage/humo.hpp"
#include "game/stage/object33.hpp"
#include "scenario.hpp"

namespace {

using game::fondo;

// The images of the last frame drawn from the given sprite's frames.
std::vector<eng::QuadCmd> quads_of(eng::World& w, std::string_view sprite) {
  // Works on the canvas as the last step left it, so a test must run at least one frame first. A
  // quad counts if its source equals any frame of the sprite, whichever one the animation is on,
  // and the result keeps drawing order, which the cloud test relies on to pair clouds by index.
  const eng::Sprite& s = w.sprites().get(game::spr(sprite));
  std::vector<eng::QuadCmd> out;
  for (const eng::DrawCmd& cmd : w.canvas().frame()) {
    const auto* q = std::get_if<eng::QuadCmd>(&cmd);
    if (q && std::find(s.frames.begin(), s.frames.end(), q->src) != s.frames.end())
      out.push_back(*q);
  }
  return out;
}

// Whether the last frame drew anything in the points' colour.
bool points_shown(eng::World& w) {
  for (const eng::DrawCmd& cmd : w.canvas().frame()) {
    const auto* q = std::get_if<eng::QuadCmd>(&cmd);
    if (q && q->tint == eng::Color{0, 216, 143}) return true;
  }
  return false;
}

// Shared start for most tests: a scenario 70 frames in, with the two objects they poke at. The
// pointers are looked up once and belong to the scenario's world, so they are not for use after a
// stage rebuild. The constructor has to use EXPECT, because gtest's ASSERT returns from the
// function and cannot be used in a constructor.
struct Stage {
  test::Scenario s;
  fondo* f = nullptr;
  game::constructor* c = nullptr;

  Stage() {
    s.run(70);
    f = s.find<fondo>();
    c = s.find<game::constructor>();
    EXPECT_TRUE(f && c);
  }
};

TEST(Fondo, LifeLossStartsTheSmokeClockAtTheLastLife) {
  const struct {
    double vida, after;
    int timer;
  } rows[] = {{3, 2, -1}, {2, 1, 18}, {1, 0, -1}, {0, -1, -1}};
  Stage st;
  for (const auto& r : rows) {
    st.f->vida = r.vida;
    // Cleared before each call so that 18 can only come from this lose_life: just the step from 2
    // to 1 sets the clock, and -1 means it is stopped.
    st.f->timer[0] = -1;
    st.f->lose_life();
    EXPECT_DOUBLE_EQ(st.f->vida, r.after) << r.vida;
    EXPECT_EQ(st.f->timer[0], r.timer) << r.vida;
  }
}

TEST(Fondo, LastLifeSmokesEveryThreeTenthsOfASecondUntilTheSessionEnds) {
  Stage st;
  const eng::Particles& p = st.s.world().particles();
  st.f->vida = 2;
  st.f->lose_life();
  for (int puff = 1; puff <= 3; ++puff) {
    st.s.run(18);
    EXPECT_EQ(st.f->timer[0], 18) << puff;  // fired and re-armed
    // The counts add up only while earlier puffs are still alive: the first, from frame 18, must
    // still be there at frame 90 for the last check to find 4.
    EXPECT_EQ(p.particle_count(st.f->luces), puff);
  }
  // No life is left now, but the clock armed by the third puff still runs out once; it is that
  // firing which does not arm it again.
  st.f->lose_life();
  st.s.run(18);  // the clock's last firing
  EXPECT_EQ(st.f->timer[0], -1);
  EXPECT_EQ(p.particle_count(st.f->luces), 4);
  st.s.run(18);
  EXPECT_EQ(p.particle_count(st.f->luces), 4);
}

TEST(Fondo, SessionEndQuietensTheMachineryAndStopsTheBelts) {
  Stage st;
  eng::Mixer& m = game::mixer();
  const int motor = game::snd("snd_motor0"), idle_belt = game::snd("snd_cinta3");
  ASSERT_TRUE(m.playing(motor));
  ASSERT_FALSE(m.playing(idle_belt));
  // A non-zero value put in by hand, so that the drop to 0 at the session's end can be told from a
  // value that was 0 all along.
  st.c->dificultad = 2;
  st.f->vida = 1;
  st.s.run(1);
  EXPECT_DOUBLE_EQ(st.c->dificultad, 2);  // a life still left
  EXPECT_DOUBLE_EQ(m.gain(motor), 1);

  st.f->lose_life();
  st.s.run(1);
  EXPECT_DOUBLE_EQ(st.c->dificultad, 0);
  EXPECT_LT(m.gain(motor), 1);
  EXPECT_TRUE(st.s.world().exists<game::resultados>());
  st.s.run(48);  // the fade takes 800 ms
  EXPECT_DOUBLE_EQ(st.c->dificultad, 0);
  EXPECT_DOUBLE_EQ(m.gain(motor), 0.3);
  EXPECT_DOUBLE_EQ(m.gain(idle_belt), 1);  // a belt sound that is not playing is left alone
}

TEST(Fondo, LanternGlowPulsesFasterAsLivesAreLost) {
  // The cycle is 150 / (4 - vida) frames: 150 / 1 with three lives, 150 / 4 = 37.5 with none.
  const struct {
    double vida, cycle;
  } rows[] = {{3, 150}, {2, 75}, {1, 50}, {0, 37.5}};
  for (const auto& r : rows) {
    Stage st;
    st.f->vida = r.vida;
    st.f->halo = 0;
    int jumps = 0, first = -1, last = -1;
    for (int i = 0; i < 600; ++i) {
      const double before = st.f->halo;
      st.s.run(1);
      // The glow climbs and then drops back, so a fall from one frame to the next marks the end of
      // a cycle.
      if (st.f->halo < before) {
        if (first < 0) first = i;
        last = i;
        ++jumps;
      }
    }
    ASSERT_GT(jumps, 2) << r.vida;
    // From the first drop to the last there are jumps - 1 whole cycles. Averaging over them is
    // what lets a cycle of 37.5 frames be measured in whole frames; 600 frames hold about four of
    // the longest.
    EXPECT_NEAR(double(last - first) / (jumps - 1), r.cycle, 0.6) << r.vida;
    EXPECT_LE(std::fabs(st.f->halo), 1.5);
  }
}

TEST(Fondo, LanternSwaysWithinItsBoundsAndDipsWithTheStall) {
  Stage st;
  // Both start at 0, so the checks below also prove that the lantern swings to both sides, each
  // time peaking between 11 and 14.
  double lo = 0, hi = 0;
  for (int i = 0; i < 1200; ++i) {
    st.s.run(1);
    lo = std::min(lo, st.f->angle);
    hi = std::max(hi, st.f->angle);
  }
  EXPECT_LT(hi, 14);
  EXPECT_GT(hi, 11);
  EXPECT_GT(lo, -14);
  EXPECT_LT(lo, -11);

  // One stall cycle is 61 frames (0.5, 1, ..., 30, 0); the lantern dips with the awning.
  const struct {
    int frame;
    double imagen, dip;
  } rows[] = {{35, 17.5, 0}, {36, 18, -1}, {39, 19.5, -1}, {40, 20, -2}, {55, 27.5, -2},
              {56, 28, -1}, {59, 29.5, -1}, {60, 30, 0}, {61, 0, 0}, {97, 18, -1}};
  // Starting from 0 makes the stall's position half the frame number, until 30.5 wraps to 0 at
  // frame 61. Frame 97 is thus frame 36 of the second cycle: 18, and a dip of -1 again.
  st.f->imagen = 0;
  st.f->corregirfarol = 0;
  int frame = 0;
  for (const auto& r : rows) {
    // Rows hold frame numbers counted from the reset, so only the difference is run and the rows
    // must stay in rising order.
    st.s.run(r.frame - frame);
    frame = r.frame;
    EXPECT_DOUBLE_EQ(st.f->imagen, r.imagen) << r.frame;
    EXPECT_DOUBLE_EQ(st.f->corregirfarol, r.dip) << r.frame;
  }
}

TEST(Fondo, StallSteamsTwiceACycleFromItsPot) {
  Stage st;
  std::set<std::uint64_t> seen;
  // Puffs already in the air are noted first, so that only those born in the loop are counted.
  for (const game::humo* h : st.s.world().all<game::humo>()) seen.insert(h->id());
  int puffs = 0;
  // 61 frames are one full cycle, so 7 and 21 each come up once wherever the stall happens to be
  // at the start.
  for (int i = 0; i < 61; ++i) {
    st.s.run(1);
    for (const game::humo* h : st.s.world().all<game::humo>()) {
      if (!seen.insert(h->id()).second) continue;
      ++puffs;
      // Looked at in the very frame the puff appears, while imagen still has the value that
      // released it. Steps of 0.5 are exact in a double, so == is enough.
      EXPECT_TRUE(st.f->imagen == 7 || st.f->imagen == 21) << st.f->imagen;
      EXPECT_NEAR(h->x, 280, 12);
      EXPECT_NEAR(h->y, 226, 8);
    }
  }
  EXPECT_EQ(puffs, 2);
}

TEST(Fondo, CloudsComeInEveryHundredAndThirtySecondsFewerDeepInTheClimb) {
  // Clouds added to layers A and B by each spawn, by the landscape's scroll depth.
  const struct {
    double diferencia;
    int a, b;
  } rows[] = {{0, 2, 5}, {4500, 2, 5}, {4700, 0, 5}};
  for (const auto& r : rows) {
    test::Scenario s;
    s.run(1);
    fondo* f = s.find<fondo>();
    ASSERT_TRUE(f);
    game::object33* o = s.find<game::object33>();
    // The scroll depth is read from this object, so one is made if the scenario has none yet.
    if (!o) o = s.world().create<game::object33>(0, 285);
    const eng::Particles& p = s.world().particles();
    EXPECT_EQ(p.particle_count(f->nubes_sys), 4);
    EXPECT_EQ(p.particle_count(f->nubes_sys2), 3);
    // The first spawn is due one kFps after the start, and one frame has been run.
    EXPECT_EQ(f->timer[1], eng::kFps - 1);
    for (int spawn = 1; spawn <= 2; ++spawn) {
      o->diferencia = r.diferencia;
      // Spares running the full 130 seconds between spawns; the clock must be armed again to that
      // length afterwards.
      f->timer[1] = 1;  // the spawn clock is due
      s.run(1);
      // Counts build up over both spawns: at depth 0 layer A goes 4, 6, 8 and layer B 3, 8, 13,
      // while at 4700 layer A stays at 4.
      EXPECT_EQ(p.particle_count(f->nubes_sys), 4 + spawn * r.a) << r.diferencia;
      EXPECT_EQ(p.particle_count(f->nubes_sys2), 3 + spawn * r.b) << r.diferencia;
      EXPECT_EQ(f->timer[1], 130 * eng::kFps) << r.diferencia;
    }
  }
}

TEST(Fondo, StageEndDestroysItsParticleSystems) {
  Stage st;
  // The ids are copied because st.f belongs to the stage about to go.
  const int systems[] = {st.f->nubes_sys, st.f->nubes_sys2, st.f->luces};
  const eng::Particles& p = st.s.world().particles();
  for (const int id : systems) EXPECT_TRUE(p.system_exists(id));
  st.s.world().rebuild_stage(nullptr);
  st.s.run(1);
  // The new stage has its own systems by now, so this also requires that it was not given any of
  // the old ids.
  for (const int id : systems) EXPECT_FALSE(p.system_exists(id));
  const fondo* next = st.s.find<fondo>();
  ASSERT_TRUE(next);
  EXPECT_TRUE(p.system_exists(next->nubes_sys));
}

TEST(Fondo, FeverTurnsTheStageIntoASilhouetteAndHidesThePoints) {
  Stage st;
  eng::World& w = st.s.world();
  game::gancho2* claw = st.s.find<game::gancho2>();
  st.c->cuenta = 27;
  st.s.run(1);
  // Checked in full colour first, so that the flat drawing below is known to come from fever. The
  // ASSERT on an empty list guards the q[0] after it.
  const char* const painted[] = {"spr_yatai2", "spr_farol", "spr_corazon", "spr_torre1",
                                 "spr_pieza1b", "spr_tabla"};
  for (const char* name : painted) {
    const auto q = quads_of(w, name);
    ASSERT_FALSE(q.empty()) << name;
    EXPECT_FALSE(q[0].flat) << name;
  }
  EXPECT_TRUE(points_shown(w));

  st.f->combo = 3;  // a full charge at rest: fever starts
  st.s.run(1);
  ASSERT_EQ(claw->gancho, game::ClawState::Fever);
  for (const char* name : painted) {
    const auto q = quads_of(w, name);
    ASSERT_FALSE(q.empty()) << name;
    EXPECT_TRUE(q[0].flat) << name;
    EXPECT_EQ(q[0].tint, (eng::Color{52, 65, 76})) << name;
  }
  EXPECT_FALSE(points_shown(w));

  // Ends fever by hand instead of playing it out. The assert after the step makes sure it did not
  // start again at once, which would make the colour checks meaningless.
  claw->gancho = game::ClawState::Ready;
  st.s.run(1);
  ASSERT_NE(claw->gancho, game::ClawState::Fever);
  EXPECT_FALSE(quads_of(w, "spr_yatai2")[0].flat);
  EXPECT_TRUE(points_shown(w));
}

TEST(Fondo, UnderTheTitleNothingIsDrawnButTheCloudsDriftAndTheStallRuns) {
  test::Scenario s(false);
  s.run(2);
  eng::World& w = s.world();
  ASSERT_TRUE(w.exists<game::yatai>());
  const fondo* f = s.find<fondo>();
  ASSERT_TRUE(f);
  const double imagen = f->imagen;
  auto cloud_x = [&] {
    std::vector<double> xs;
    for (const eng::QuadCmd& q : quads_of(w, "spr_nube")) xs.push_back(q.m.tx);
    return xs;
  };
  const std::vector<double> before = cloud_x();
  // The four clouds of one layer and the three of the other that a stage starts with.
  ASSERT_EQ(before.size(), 7u);
  s.run(50);  // before the first new clouds come in
  const std::vector<double> after = cloud_x();
  ASSERT_EQ(after.size(), before.size());
  // Pairs clouds by drawing order, which holds only while none is added or removed; each must have
  // moved left by more than one unit.
  for (size_t i = 0; i < before.size(); ++i) EXPECT_LT(after[i], before[i] - 1) << i;
  // 50 frames at 0.5 add 25, wrapped at 30.5 because 30 is the last position before 0: from 1 it
  // reaches 26, from 20 it reaches 14.5.
  EXPECT_DOUBLE_EQ(f->imagen, std::fmod(imagen + 25, 30.5));
  for (const char* name : {"spr_yatai2", "spr_corazon", "spr_tabla", "spr_torre1", "spr_pieza1b"})
    EXPECT_TRUE(quads_of(w, name).empty()) << name;
  EXPECT_FALSE(points_shown(w));
}

TEST(Fondo, PauseZoneIsTheViewsTopRightCorner) {
  // Built from the view's current place, so the cases follow it. The corner is 35 units each way
  // with the far edges left out: 34 in from the right or down from the top is inside, 35 is not.
  const double right = game::g.winx + game::g.anchura, top = game::g.winy;
  const struct {
    double x, y;
    bool in;
  } rows[] = {{right - 34, top + 34, true},  {right - 1, top, true},
              {right - 35, top + 10, false}, {right - 10, top + 35, false},
              {right - 200, top + 10, false}};
  for (const auto& r : rows) EXPECT_EQ(fondo::in_pause_zone(r.x, r.y), r.in) << r.x << ' ' << r.y;
}

}  // namespace
