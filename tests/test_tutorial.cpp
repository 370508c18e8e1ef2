// The main tutorial: a scripted player gets from the first step to the hand-over, the save
// flag is cleared and play takes over; freezing holds the scene's timers and gives them back;
// the hand-over picks the difficulty by the pieces placed.
#include <gtest/gtest.h>

#include <vector>

#include "app/autoplay.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/save_file.hpp"
#include "game/orders/exc.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"
#include "game/tutorial/tutorial.hpp"
#include "scenario.hpp"

namespace {

using game::tutorial;

// A touch on a stage point: down this frame, up the next.
void tap(test::Scenario& s, double x, double y) {
  s.touch(x, y, true);
  s.run(1);
  s.touch(x, y, false);
  s.run(1);
}

// One frame of a player who does what each step asks.
class Pupil {
 public:
  explicit Pupil(test::Scenario& s) : s_(s) {}

  void frame(const tutorial& t) {
    // The claw is out of the lookups while the tutorial freezes the game.
    const game::gancho2* claw = s_.find<game::gancho2>();
    const int step = t.tuto;
    if (step != last_) {
      button(false);
      last_ = step;
    }
    switch (step) {
      case 0:  // hold until the claw is over the rice piece, then let go
        if (!held_ && claw && claw->gancho == 0 && claw->x > 150) button(true);
        if (held_ && claw && claw->x <= 96) button(false);
        break;
      case 2:
      case 4:  // taps until one counts
        button(++n_ % 20 == 0);
        break;
      case 6:
      case 10:
        bot_.play(s_.world(), s_.session().input());
        break;
      case 8:  // open the order once its icon has landed
        if (const game::exc* e = s_.find<game::exc>();
            e && e->anuncio == game::exc::kLanded && ++n_ % 20 == 0)
          return tap(s_, game::g.winx + 30, game::g.winy + 30);
        break;
      case 9:  // close it once it is fully open
        if (const game::exc* e = s_.find<game::exc>(); e && t.tuto2 == 1 && ++n_ % 20 == 0)
          return tap(s_, 180, 320 - e->card_length() / 2);
        break;
      case 11:
      case 15:
        if (++n_ % 20 == 0) return tap(s_, 180, 349);
        break;
      case 13:
        if (t.movi == 1 && ++n_ % 20 == 0) return tap(s_, 180, 379);
        break;
      case 14:
        if ((t.movi == 1 || t.movi == 3) && ++n_ % 20 == 0)
          return tap(s_, 153, t.movi == 1 ? 289 : 409);
        break;
      case 17:  // keep the cannon in the target zone
        button(claw && claw->x > 210);
        break;
      case 19:  // start moving: play takes over
        button(true);
        break;
      default: break;
    }
    s_.run(1);
  }

 private:
  void button(bool down) {
    if (down == held_) return;
    held_ = down;
    if (down) {
      s_.press();
    } else {
      s_.release();
    }
  }
  test::Scenario& s_;
  app::Autoplayer bot_;
  bool held_ = false;
  int last_ = -1, n_ = 0;
};

// A title launch with a tutorial, started from the title by a tap.
void start_with_tutorial(test::Scenario& s) {
  s.run(2);
  s.world().create<tutorial>(224, 144);
  ASSERT_TRUE(s.find<game::constructor>()->comanda == -100);
  tap(s, 240, 450);
}

TEST(Tutorial, ScriptedPlayerRunsEveryStepInOrderToTheHandOver) {
  test::Scenario s(false);
  start_with_tutorial(s);
  eng::World& w = s.world();
  Pupil pupil(s);
  std::vector<int> steps;
  for (int f = 0; f < 40000; ++f) {
    const tutorial* t = w.find<tutorial>();
    if (!t) break;
    if (steps.empty() || steps.back() != t->tuto) steps.push_back(t->tuto);
    pupil.frame(*t);
  }
  std::vector<int> all(20);
  for (int i = 0; i < 20; ++i) all[static_cast<size_t>(i)] = i;
  EXPECT_EQ(steps, all);
  ASSERT_FALSE(w.exists<tutorial>());

  const game::constructor& c = *w.find<game::constructor>();
  EXPECT_EQ(c.inicio, 0);
  EXPECT_TRUE(c.comanda == -4);
  EXPECT_EQ(c.dificultad, c.cuentapiezas >= 30 ? 1 : 0);
  EXPECT_GT(c.timer[2], 0);  // the idle clock runs
  game::SaveFile save;
  EXPECT_EQ(save.read("guardar1", "tutorial", 1), 0);
}

TEST(Tutorial, HandOverStartsTheRampOnlyWithThirtyPiecesPlaced) {
  const struct {
    double pieces, difficulty;
    bool belt_loop;
  } cases[] = {{29, 0, false}, {30, 1, true}, {41, 1, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.pieces);
    test::Scenario s;
    s.run(60);
    tutorial* t = s.world().create<tutorial>(224, 144);
    game::constructor& c = *s.find<game::constructor>();
    c.cuentapiezas = k.pieces;
    t->tuto = 19;
    game::gancho2& claw = *s.find<game::gancho2>();
    claw.gancho = 6;
    claw.x = 249;  // the player has moved the claw left
    s.run(1);
    EXPECT_FALSE(s.world().exists<tutorial>());
    EXPECT_EQ(c.dificultad, k.difficulty);
    EXPECT_EQ(c.timer[0] > 0, k.belt_loop);
    EXPECT_EQ(game::playing("snd_cinta1"), k.belt_loop);
    EXPECT_EQ(c.timer[2], 2000);
  }
}

TEST(Tutorial, FreezeHoldsEveryTimerUntilTheOkButtonResumesThem) {
  test::Scenario s;
  s.run(60);
  eng::World& w = s.world();
  tutorial* t = w.create<tutorial>(224, 144);
  game::constructor* c = s.find<game::constructor>();
  c->set_timer(2, 500);
  t->tuto = 12;
  t->movi = 0;
  s.run(10);  // the settle step freezes once its count would reach 10
  ASSERT_EQ(t->tuto, 13);
  EXPECT_NE(t->pausafondotut2, 0);
  EXPECT_EQ(w.find<game::constructor>(), nullptr);  // deactivated, out of the lookups
  const int held = c->timer[2];
  s.run(89);
  EXPECT_EQ(t->movi, 0);  // no button for the first 90 frames
  s.run(1);
  EXPECT_EQ(c->timer[2], held);
  EXPECT_EQ(t->movi, 1);  // the tutorial's own timer ran: the OK button shows
  tap(s, 180, 379);
  EXPECT_EQ(t->tuto, 14);
  EXPECT_EQ(t->pausafondotut2, 0);
  ASSERT_EQ(w.find<game::constructor>(), c);
  const int resumed = c->timer[2];
  s.run(10);
  EXPECT_EQ(c->timer[2], resumed - 10);
}

}  // namespace
