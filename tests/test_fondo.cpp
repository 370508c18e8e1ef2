// The stage object: the life-loss step and the last-life smoke clock, the end of a session,
// and the lantern's sway, glow and dip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/mixer.hpp"
#include "game/core/assets.hpp"
#include "game/play/constructor.hpp"
#include "game/stage/fondo.hpp"
#include "scenario.hpp"

namespace {

using game::fondo;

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
    st.f->timer[0] = -1;
    st.f->lose_life();
    EXPECT_DOUBLE_EQ(st.f->vida, r.after) << r.vida;
    EXPECT_EQ(st.f->timer[0], r.timer) << r.vida;
  }
}

TEST(Fondo, SmokeClockRunsOnlyWhileOneLifeIsLeft) {
  Stage st;
  st.f->vida = 2;
  st.f->lose_life();
  for (int puff = 0; puff < 3; ++puff) {
    st.s.run(18);
    EXPECT_EQ(st.f->timer[0], 18) << puff;  // fired and re-armed
  }
  st.f->lose_life();
  st.s.run(18);
  EXPECT_EQ(st.f->timer[0], -1);
}

TEST(Fondo, SessionEndQuietensTheMachineryAndStopsTheBelts) {
  Stage st;
  eng::Mixer& m = game::mixer();
  const int motor = game::snd("snd_motor0"), idle_belt = game::snd("snd_cinta3");
  ASSERT_TRUE(m.playing(motor));
  ASSERT_FALSE(m.playing(idle_belt));
  st.c->dificultad = 2;
  st.f->vida = 1;
  st.s.run(1);
  EXPECT_DOUBLE_EQ(st.c->dificultad, 2);  // a life still left
  EXPECT_DOUBLE_EQ(m.gain(motor), 1);

  st.f->lose_life();
  st.s.run(1);
  EXPECT_DOUBLE_EQ(st.c->dificultad, 0);
  EXPECT_LT(m.gain(motor), 1);
  st.c->dificultad = 1;  // it holds while the session is over
  st.s.run(200);
  EXPECT_DOUBLE_EQ(st.c->dificultad, 0);
  EXPECT_NEAR(m.gain(motor), 0.3, 0.02);
  EXPECT_DOUBLE_EQ(m.gain(idle_belt), 1);  // a belt sound that is not playing is left alone
}

TEST(Fondo, LanternGlowPulsesFasterAsLivesAreLost) {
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
      if (st.f->halo < before) {
        if (first < 0) first = i;
        last = i;
        ++jumps;
      }
    }
    ASSERT_GT(jumps, 2) << r.vida;
    EXPECT_NEAR(double(last - first) / (jumps - 1), r.cycle, 0.6) << r.vida;
    EXPECT_LE(std::fabs(st.f->halo), 1.5);
  }
}

TEST(Fondo, LanternSwaysWithinItsBoundsAndDipsWithTheStall) {
  Stage st;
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
  st.f->imagen = 0;
  st.f->corregirfarol = 0;
  int frame = 0;
  for (const auto& r : rows) {
    st.s.run(r.frame - frame);
    frame = r.frame;
    EXPECT_DOUBLE_EQ(st.f->imagen, r.imagen) << r.frame;
    EXPECT_DOUBLE_EQ(st.f->corregirfarol, r.dip) << r.frame;
  }
}

}  // namespace
