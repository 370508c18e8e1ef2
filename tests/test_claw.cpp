// The claw: aiming, the drop and the dive, the catch, the release and the throw-off, the hold
// on the delivery clock, and the fever cannon's start, 30 shots and end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/save_file.hpp"
#include "game/play/agarre3.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"
#include "game/play/sushi.hpp"
#include "game/stage/fondo.hpp"
#include "scenario.hpp"

namespace {

using game::constructor;
using game::gancho2;
using game::sushi;

bool sounded(test::Scenario& s, const std::string& name) {
  const auto& v = s.session().sounds();
  return std::find(v.begin(), v.end(), name) != v.end();
}

// Runs until the restart disc is gone and play has begun, the claw at rest.
void begin_play(test::Scenario& s) {
  for (int i = 0; i < 300 && !s.find<constructor>()->in_play(); ++i) s.run(1);
  ASSERT_EQ(s.find<constructor>()->inicio, game::StagePhase::Play);
  s.run(1);
  ASSERT_EQ(s.find<gancho2>()->gancho, game::ClawState::Ready);
}

// Runs frame by frame while `keep()` holds, at most `limit` frames.
template <class Keep>
void run_while(test::Scenario& s, Keep keep, int limit = 3000) {
  for (int i = 0; i < limit && keep(); ++i) s.run(1);
}

// Holds the button, puts the claw over the belts at x and lets go: the dive starts.
void drop_at(test::Scenario& s, double x) {
  s.press();
  s.run(1);
  s.find<gancho2>()->x = x;
  s.release();
  s.run(1);
  ASSERT_EQ(s.find<gancho2>()->gancho, game::ClawState::Diving);
}

// Dives at x 120, moves a belt piece under the grip (`offset` units to the side) and presses.
sushi* press_over_a_piece(test::Scenario& s, double offset = 0) {
  drop_at(s, 120);
  s.run(20);
  gancho2* k = s.find<gancho2>();
  sushi* p = s.world().all<sushi>().front();
  p->x = k->x + offset;
  p->y = k->y + 6;
  p->hspeed = p->vspeed = 0;
  s.press();
  s.run(1);
  s.release();
  return p;
}

// Every piece lies free and still on the belts (difficulty 0, belts stopped).
bool pieces_untouched(test::Scenario& s) {
  for (const sushi* p : s.world().all<sushi>())
    if (p->agarrado != 0 || p->hspeed != 0) return false;
  return true;
}

TEST(Claw, ShortTapAtRestStepsLeftThenSnapsBackToTheStop) {
  test::Scenario s;
  begin_play(s);
  gancho2* k = s.find<gancho2>();
  const double rest = k->x;
  s.press();
  s.run(1);
  EXPECT_DOUBLE_EQ(k->x, rest - 2 * 0.5);
  s.release();
  s.run(1);
  EXPECT_EQ(k->gancho, game::ClawState::Ready);
  EXPECT_DOUBLE_EQ(k->x, 296);
  EXPECT_DOUBLE_EQ(k->velocidad, 0.5);
  EXPECT_TRUE(sounded(s, "snd_topehor"));
  EXPECT_FALSE(sounded(s, "snd_abrirgancho"));
}

TEST(Claw, HeldToTheLeftStopItRunsBackRightWithoutDiving) {
  test::Scenario s;
  begin_play(s);
  gancho2* k = s.find<gancho2>();
  const game::fondo* f = s.find<game::fondo>();
  s.press();
  run_while(s, [&] { return k->gancho == game::ClawState::Ready; }, 400);
  ASSERT_EQ(k->gancho, game::ClawState::FromStop);
  EXPECT_DOUBLE_EQ(k->x, 58);
  EXPECT_TRUE(sounded(s, "snd_topehor"));
  EXPECT_EQ(f->shiba, 1);
  bool dived = false;
  run_while(s, [&] {
    dived = dived || k->y > k->ymas;
    return k->gancho == game::ClawState::FromStop;
  }, 200);
  ASSERT_EQ(k->gancho, game::ClawState::Returning);
  EXPECT_GE(k->x, 178);
  EXPECT_FALSE(dived);
  EXPECT_EQ(f->shiba, 2);
  s.release();
  run_while(s, [&] { return k->gancho == game::ClawState::Returning; }, 200);
  EXPECT_EQ(k->gancho, game::ClawState::Ready);
  EXPECT_EQ(f->shiba, 0);
}

TEST(Claw, ReleaseLeftOfTheTowerLineDropsOnItReturns) {
  const struct {
    double x;
    bool drops;
  } cases[] = {{177.9, true}, {178, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    test::Scenario s;
    begin_play(s);
    gancho2* k = s.find<gancho2>();
    s.press();
    s.run(3);
    k->x = c.x;
    s.release();
    s.run(1);
    EXPECT_EQ(k->gancho, c.drops ? game::ClawState::Diving : game::ClawState::Returning);
    EXPECT_EQ(sounded(s, "snd_abrirgancho"), c.drops);
    EXPECT_EQ(k->topever, c.drops ? 1 : 0);
  }
}

TEST(Claw, DiveWithoutAPressReachesTheFloorAndComesBackEmpty) {
  test::Scenario s;
  begin_play(s);
  gancho2* k = s.find<gancho2>();
  drop_at(s, 120);
  const game::agarre3* grip = s.find<game::agarre3>();
  EXPECT_DOUBLE_EQ(grip->x, k->x - 1);
  EXPECT_DOUBLE_EQ(grip->y, k->y - 15);
  EXPECT_DOUBLE_EQ(grip->frame, k->imagen);
  EXPECT_DOUBLE_EQ(grip->angle, k->angle);

  run_while(s, [&] { return k->gancho == game::ClawState::Diving; }, 400);
  ASSERT_EQ(k->gancho, game::ClawState::Returning);
  EXPECT_DOUBLE_EQ(k->y, 574);
  EXPECT_DOUBLE_EQ(k->imagen, 7);  // fully open
  double closing = k->imagen;
  run_while(s, [&] {
    if (k->imagen > 0) closing = k->imagen;
    return !sounded(s, "snd_cerrarmal");
  }, 30);
  ASSERT_TRUE(sounded(s, "snd_cerrarmal"));
  EXPECT_DOUBLE_EQ(closing, 13);  // the last closing frame before it snaps shut
  EXPECT_DOUBLE_EQ(k->imagen, 0);
  EXPECT_TRUE(sounded(s, "snd_reactiva"));  // still over the belts: the recovery is offered
  EXPECT_EQ(k->pinza, 0);

  // A press on the way back with nothing held lets nothing go.
  run_while(s, [&] { return !(k->y == k->ymas && k->x > 200); }, 400);
  EXPECT_DOUBLE_EQ(k->velocidad, 0.8);  // an empty claw comes back faster
  s.press();
  s.run(1);
  s.release();
  EXPECT_EQ(k->pinza, 0);
  EXPECT_TRUE(pieces_untouched(s));
  run_while(s, [&] { return k->gancho == game::ClawState::Returning; }, 200);
  EXPECT_EQ(k->gancho, game::ClawState::Ready);
  EXPECT_DOUBLE_EQ(k->velocidad, 0.5);
  EXPECT_TRUE(pieces_untouched(s));  // nothing held, nothing flung
}

TEST(Claw, CaughtPieceIsLetGoOnAPressOrFlungOffAtTheStop) {
  for (const bool press_on_the_way : {true, false}) {
    SCOPED_TRACE(press_on_the_way);
    test::Scenario s;
    begin_play(s);
    gancho2* k = s.find<gancho2>();
    const constructor* c = s.find<constructor>();
    sushi* p = press_over_a_piece(s);
    EXPECT_TRUE(sounded(s, "snd_cerrarbn"));
    EXPECT_EQ(p->agarrado, 1);
    EXPECT_DOUBLE_EQ(p->depth, -1);
    EXPECT_EQ(k->pinza, 1);
    EXPECT_EQ(k->gancho, game::ClawState::Returning);
    EXPECT_DOUBLE_EQ(c->mover, 32);  // at difficulty 0 a grab runs the belts
    EXPECT_EQ(c->timer[0], 1);       // and brings the next piece

    run_while(s, [&] { return !(k->y == k->ymas && k->x > 200); }, 400);
    ASSERT_EQ(k->gancho, game::ClawState::Returning);
    EXPECT_DOUBLE_EQ(k->velocidad, 0.5);
    if (press_on_the_way) {
      s.press();
      s.run(1);
      EXPECT_EQ(p->agarrado, 2);
      EXPECT_EQ(k->pinza, 2);
      EXPECT_NEAR(p->hspeed, 1.4 * 0.5, 0.031);  // less one frame of the piece's friction
    } else {
      run_while(s, [&] { return k->gancho == game::ClawState::Returning; }, 200);
      EXPECT_EQ(k->gancho, game::ClawState::Ready);
      EXPECT_EQ(p->agarrado, 0);
      EXPECT_NEAR(p->hspeed, 2.5, 0.031);
    }
  }
}

TEST(Claw, CatchNeedsThePieceBetweenTheFingers) {
  const struct {
    double offset;
    bool caught;
  } cases[] = {{-9, false}, {-8, true}, {8, true}, {9, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    test::Scenario s;
    begin_play(s);
    const sushi* p = press_over_a_piece(s, c.offset);
    const gancho2* k = s.find<gancho2>();
    EXPECT_EQ(p->agarrado, c.caught ? 1 : 0);
    EXPECT_EQ(k->pinza, c.caught ? 1 : 0);
    EXPECT_EQ(k->gancho, game::ClawState::Returning);  // one press per dive, caught or not
    EXPECT_EQ(sounded(s, "snd_cerrarbn"), c.caught);
  }
}

TEST(Claw, AtDifficultyZeroAimingAndDivingHoldTheDeliveryClock) {
  for (const double d : {0.0, 1.0}) {
    SCOPED_TRACE(d);
    test::Scenario s;
    begin_play(s);
    constructor* c = s.find<constructor>();
    c->dificultad = d;
    c->set_timer(0, 90);
    s.run(10);
    EXPECT_EQ(c->timer[0], 80);  // at rest it counts down
    s.press();
    s.run(10);
    EXPECT_EQ(c->timer[0], d == 0 ? 80 : 70);
    s.find<gancho2>()->x = 120;
    s.release();
    s.run(10);
    ASSERT_EQ(s.find<gancho2>()->gancho, game::ClawState::Diving);
    EXPECT_EQ(c->timer[0], d == 0 ? 80 : 60);
  }
}

TEST(Claw, FullChargeAtRestFiresThirtyShotsThenFeverEnds) {
  test::Scenario s;
  begin_play(s);
  gancho2* k = s.find<gancho2>();
  constructor* c = s.find<constructor>();
  game::fondo* f = s.find<game::fondo>();
  c->cuenta = c->cuentapiezas = 3;  // three perfect pieces: the tower stands
  const double unlocked = c->logromisc[0];
  f->combo = 3;
  s.run(1);
  ASSERT_EQ(k->gancho, game::ClawState::Fever);
  EXPECT_DOUBLE_EQ(k->sobre, 30);
  EXPECT_TRUE(sounded(s, "snd_transformacanon"));
  EXPECT_DOUBLE_EQ(c->logromisc[1], 2);  // one fever towards the pair
  EXPECT_DOUBLE_EQ(c->logromisc[0], unlocked + 1);
  EXPECT_DOUBLE_EQ(game::SaveFile().read("lgs", "lg14", 0), 1);
  EXPECT_EQ(c->timer[2], 2000);
  c->logromisc[2] = 20;  // twenty pieces landed during this fever

  int shots = 0;
  bool idle_clock_ran = false;
  run_while(s, [&] {
    if (sounded(s, "snd_disparocanon")) {
      if (++shots == 1) {
        const sushi* shot = s.world().all<sushi>().back();
        EXPECT_EQ(shot->agarrado, 2);
        EXPECT_NEAR(shot->vspeed, 8, 0.5);
        EXPECT_LT(std::fabs(shot->hspeed), 0.25);
      }
    }
    idle_clock_ran = idle_clock_ran || c->timer[2] != 2000;
    return k->gancho == game::ClawState::Fever;
  });
  EXPECT_EQ(shots, 30);
  EXPECT_FALSE(idle_clock_ran);
  EXPECT_EQ(k->gancho, game::ClawState::Ready);
  EXPECT_DOUBLE_EQ(k->sobre, 0);
  EXPECT_DOUBLE_EQ(f->combo, 0);
  EXPECT_DOUBLE_EQ(c->logromisc[2], 0);
  EXPECT_DOUBLE_EQ(game::SaveFile().read("lgs", "lg13", 0), 1);
}

TEST(Claw, FullChargeWaitsWhileAnOrderIsActive) {
  test::Scenario s;
  begin_play(s);
  gancho2* k = s.find<gancho2>();
  constructor* c = s.find<constructor>();
  s.find<game::fondo>()->combo = 3;
  c->comanda = game::Comanda::order("123");
  s.run(30);
  EXPECT_EQ(k->gancho, game::ClawState::Ready);
  c->comanda = -2;
  s.run(1);
  EXPECT_EQ(k->gancho, game::ClawState::Fever);
}

}  // namespace
