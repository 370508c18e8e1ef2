// The recovery lesson: a missed grab freezes the game for the practice ring, three timed taps
// pass it and grant the real recovery, early taps spend a cycle, and the space bar restarts
// the whole game while the lesson holds it frozen.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/mixer.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/save_file.hpp"
#include "game/fever/efecto.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"
#include "game/stage/zoom.hpp"
#include "game/tutorial/efectotut.hpp"
#include "game/tutorial/tutre.hpp"
#include "scenario.hpp"

namespace {

using game::constructor;
using game::efecto;
using game::efectotut;
using game::gancho2;
using game::tutre;

double gain(const char* sound) { return game::mixer().gain(game::snd(sound)); }

double saved(const char* key) { return game::SaveFile().read("guardar1", key, -1); }

// A save folder of a player who has done the main tutorial but not the recovery lesson.
test::TempDir lesson_pending() {
  test::TempDir dir;
  std::ofstream(dir.file("guardar.ini")) << "[guardar1]\ntutorial=MA==\ntutorialrecov=MQ==\n";
  return dir;
}

// Play with the lesson pending: the belts filled, the claw at rest.
struct Lesson {
  test::TempDir dir = lesson_pending();
  test::Scenario s{dir.path, true};
  eng::Ref<tutre> lesson;
  eng::Ref<gancho2> claw;
  eng::Ref<efecto> ring;  // the miss's own recovery ring, frozen with the game
  Lesson() {
    for (int i = 0; i < 300 && !s.find<constructor>()->in_play(); ++i) s.run(1);
    s.run(1);
    // The boot places the lesson while its save flag is set; a stage without it gets one.
    tutre* t = s.find<tutre>();
    lesson = eng::World::ref(t ? t : w().create<tutre>(224, 244));
    claw = eng::World::ref(s.find<gancho2>());
  }
  eng::World& w() { return s.world(); }
  tutre* t() { return w().get(lesson); }
  gancho2* k() { return w().get(claw); }

  void tap() {
    s.press();
    s.run(1);
    s.release();
  }
  // A dive over the belts that closes on nothing, run until the practice ring is up.
  efectotut* miss_a_grab(double dificultad) {
    s.find<constructor>()->dificultad = dificultad;
    s.press();
    s.run(1);
    k()->x = 120;
    s.release();
    s.run(14);
    tap();
    for (int i = 0; i < 40 && !w().exists<efectotut>(); ++i) s.run(1);
    for (eng::Object* o : w().all_of(eng::kind_of<efecto>()))
      if (static_cast<efecto*>(o)->orientar == 1) ring = eng::World::ref(static_cast<efecto*>(o));
    return w().find<efectotut>();
  }
  // Runs until the closing ring is inside its tap window, then taps.
  void tap_in_window(efectotut* e) {
    for (int i = 0; i < 120 && !(e->radio < 0 && e->radio + e->radio2 >= -6); ++i) s.run(1);
    tap();
  }
};

TEST(RecoveryLesson, AMissedGrabFreezesTheGameUntilThreeTimedTapsThenGrantsTheRecovery) {
  Lesson l;
  ASSERT_EQ(saved("tutorialrecov"), 1);
  const double d = 2;
  efectotut* e = l.miss_a_grab(d);
  ASSERT_NE(e, nullptr) << "the miss did not start the lesson";
  EXPECT_EQ(l.t()->activar, 2);
  ASSERT_NE(l.w().get(l.ring), nullptr);
  EXPECT_FALSE(l.w().get(l.ring)->active());
  EXPECT_TRUE(l.w().canvas().image_exists(l.t()->pausafondotut));
  const eng::Vec2 jaws = efecto::jaws(*l.k());
  EXPECT_DOUBLE_EQ(e->x, jaws.x);
  EXPECT_DOUBLE_EQ(e->y, jaws.y);
  EXPECT_DOUBLE_EQ(gain("snd_motor0"), 0.3 * game::g.sonido);

  // Frozen: the claw and the director's clocks stand still while the ring cycles.
  const constructor* c = static_cast<constructor*>(l.w().all_of(eng::kind_of<constructor>())[0]);
  const double claw_x = l.k()->x, claw_y = l.k()->y;
  const std::vector<int> clocks(std::begin(c->timer), std::end(c->timer));
  l.s.run(30);
  EXPECT_FALSE(l.k()->active());
  EXPECT_DOUBLE_EQ(l.k()->y, claw_y);
  EXPECT_EQ(std::vector<int>(std::begin(c->timer), std::end(c->timer)), clocks);

  const eng::Ref<efectotut> practice = eng::World::ref(e);
  for (int n = 1; n <= 3; ++n) {
    l.tap_in_window(e);
    if (n < 3) {
      EXPECT_EQ(e->brillo, n);
    }
  }
  EXPECT_EQ(l.w().get(practice), nullptr);
  l.s.run(1);
  EXPECT_FALSE(l.w().exists<tutre>());
  EXPECT_EQ(saved("tutorialrecov"), 0);
  ASSERT_TRUE(l.k()->active());
  EXPECT_DOUBLE_EQ(l.k()->velocidad, 1.2 + 0.05 * d);
  const efecto* r = l.w().get(l.ring);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->active());
  EXPECT_EQ(r->brillo, 1);
  EXPECT_TRUE(l.w().exists<game::zoom>());
  EXPECT_DOUBLE_EQ(gain("snd_motor0"), game::g.sonido);
  // Play goes on: the claw moves again.
  l.s.run(5);
  EXPECT_TRUE(l.k()->x != claw_x || l.k()->y != claw_y);
}

TEST(RecoveryLesson, TheEndAppliesTheMusicSettingAsSaved) {
  const struct {
    const char* why;
    const char* musica;  // the stored text
    bool music;
  } rows[] = {
      {"music on", "MQ==", true},
      {"music off", "MA==", false},
      {"garbled setting reads as on", "%%", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    Lesson l;
    efectotut* e = l.miss_a_grab(0);
    ASSERT_NE(e, nullptr);
    game::flush_saves();  // the boot's write is on disk before the file is replaced
    std::ofstream(game::save_path()) << "[guardar1]\nmusica=" << row.musica << "\n";
    game::fade("snd_tema3", 0, 0);
    game::fade("snd_motor4", 0, 0);
    e->brillo = 2;
    l.tap_in_window(e);
    l.s.run(1);
    ASSERT_FALSE(l.w().exists<tutre>());
    EXPECT_DOUBLE_EQ(gain("snd_tema3"), row.music ? 0.8 : 0);
    EXPECT_DOUBLE_EQ(gain("snd_motor4"), row.music ? 1 : 0);
    EXPECT_EQ(saved("tutorialrecov"), 0);
  }
}

TEST(RecoveryLesson, OnlyTapsInTheClosingWindowOrJustAfterCount) {
  enum class When { Growing, FarOut, Window, JustClosed };
  const struct {
    const char* why;
    When when;
    int intento, brillo;
  } rows[] = {
      {"while the ring grows: nothing", When::Growing, 1, 0},
      {"closing but far out: the attempt is spent", When::FarOut, 0, 0},
      {"in the last 8 units", When::Window, 1, 1},
      {"in the grace after it closed", When::JustClosed, 1, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    Lesson l;
    efectotut* e = l.miss_a_grab(0);
    ASSERT_NE(e, nullptr);
    const auto ready = [&] {
      switch (row.when) {
        case When::Growing: return e->radio > 5;
        case When::FarOut: return e->radio < 0 && e->radio + e->radio2 < -12;
        case When::Window: return e->radio < 0 && e->radio + e->radio2 >= -6;
        case When::JustClosed: return e->timer[0] > 0;
      }
      return false;
    };
    for (int i = 0; i < 120 && !ready(); ++i) l.s.run(1);
    ASSERT_TRUE(ready());
    l.tap();
    EXPECT_EQ(e->intento, row.intento);
    EXPECT_EQ(e->brillo, row.brillo);
  }
}

TEST(RecoveryLesson, ASpentAttemptReturnsNextCycleAndTheGraceTakesASecondTap) {
  Lesson l;
  efectotut* e = l.miss_a_grab(0);
  ASSERT_NE(e, nullptr);
  for (int i = 0; i < 120 && !(e->radio < 0 && e->radio + e->radio2 < -12); ++i) l.s.run(1);
  l.tap();
  ASSERT_EQ(e->intento, 0);
  l.tap_in_window(e);
  EXPECT_EQ(e->brillo, 0);
  // The next cycle renews the attempt; a timed tap and one more in its grace both count.
  for (int i = 0; i < 40 && e->radio <= 0; ++i) l.s.run(1);
  EXPECT_EQ(e->intento, 1);
  l.tap_in_window(e);
  EXPECT_EQ(e->brillo, 1);
  l.s.run(1);
  l.tap();
  EXPECT_EQ(e->brillo, 2);
}

TEST(RecoveryLesson, TheRestartCueIsNeverHeardTwiceWithinASecond) {
  Lesson l;
  ASSERT_NE(l.miss_a_grab(0), nullptr);
  const auto& now = l.s.session().sounds();
  ASSERT_NE(std::find(now.begin(), now.end(), "snd_reactiva"), now.end()) << "no cue at the start";
  std::vector<long> heard = {0};
  for (long f = 1; f < 300; ++f) {
    l.s.run(1);
    for (const std::string& name : l.s.session().sounds())
      if (name == "snd_reactiva") heard.push_back(f);
  }
  ASSERT_TRUE(l.w().exists<efectotut>());
  ASSERT_GE(heard.size(), 3u);  // the lesson's start, then ring restarts
  for (size_t i = 1; i < heard.size(); ++i) EXPECT_GE(heard[i] - heard[i - 1], eng::kFps);
}

// The space bar is the way out of the frozen lesson only; before the lesson a stray Space
// in play leaves the game alone.
TEST(RecoveryLesson, TheSpaceBarRestartsTheWholeGameOnlyWhileTheLessonRuns) {
  for (const bool frozen : {false, true}) {
    SCOPED_TRACE(frozen ? "lesson running" : "lesson waiting");
    Lesson l;
    if (frozen) {
      ASSERT_NE(l.miss_a_grab(0), nullptr);
    }
    const int builds = l.w().build_count();
    const double points = l.s.find<constructor>() ? l.s.find<constructor>()->cuenta : -1;
    l.s.session().key(eng::kKeySpace, true);
    l.s.run(1);
    l.s.session().key(eng::kKeySpace, false);
    l.s.run(1);
    if (!frozen) {
      EXPECT_EQ(l.w().build_count(), builds);
      ASSERT_NE(l.t(), nullptr);
      EXPECT_EQ(l.t()->activar, 0);
      ASSERT_NE(l.s.find<constructor>(), nullptr);
      EXPECT_EQ(l.s.find<constructor>()->inicio, game::StagePhase::Play);  // still in play
      EXPECT_DOUBLE_EQ(l.s.find<constructor>()->cuenta, points);
      // ... and the lesson still comes at the first missed grab.
      EXPECT_NE(l.miss_a_grab(0), nullptr);
      continue;
    }
    EXPECT_EQ(l.w().build_count(), builds + 1);
    EXPECT_FALSE(l.w().exists<efectotut>());
    // As at launch: the title, everything running, and the lesson still owed.
    ASSERT_NE(l.s.find<constructor>(), nullptr);
    EXPECT_EQ(l.s.find<constructor>()->inicio, game::StagePhase::Title);
    EXPECT_NE(l.s.find<gancho2>(), nullptr);
    EXPECT_EQ(saved("tutorialrecov"), 1);
  }
}

}  // namespace
