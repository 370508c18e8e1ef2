// The main tutorial: a scripted player gets from the first step to the hand-over, the save
// flag is cleared and play takes over; freezing holds the scene's timers and gives them back;
// the hand-over picks the difficulty by the pieces placed; the charging lessons drop their demo
// pieces on time and no more; the OK buttons answer a touch or the keys; the refills end on
// their last slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/save_file.hpp"
#include "game/orders/exc.hpp"
#include "game/play/constructor.hpp"
#include "game/play/fantasma.hpp"
#include "game/play/gancho2.hpp"
#include "game/play/sushi.hpp"
#include "game/frontend/sushitran.hpp"
#include "game/stage/fondo.hpp"
#include "game/tutorial/tutorial.hpp"
#include "scenario.hpp"

namespace {

using game::tutorial;
using Step = tutorial::Step;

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
    const Step step = t.tuto;
    if (step != last_) {
      button(false);
      last_ = step;
    }
    switch (step) {
      case Step::MoveAndDrop:  // hold until the claw is over the rice piece, then let go
        if (!held_ && claw && claw->gancho == game::ClawState::Ready && claw->x > 150) button(true);
        if (held_ && claw && claw->x <= 96) button(false);
        break;
      case Step::TapToGrab:
      case Step::TapToRelease:  // taps until one counts
        button(++n_ % 20 == 0);
        break;
      case Step::Stack:
      case Step::BuildOrder: bot_.play(s_.world(), s_.session().input()); break;
      case Step::OpenOrder:  // open the order once its icon has landed
        if (const game::exc* e = s_.find<game::exc>();
            e && e->anuncio == game::exc::kLanded && ++n_ % 20 == 0)
          return tap(s_, game::g.winx + 30, game::g.winy + 30);
        break;
      case Step::Memorize:  // close it once it is fully open
        if (const game::exc* e = s_.find<game::exc>(); e && t.tuto2 == 1 && ++n_ % 20 == 0)
          return tap(s_, 180, 320 - e->card_length() / 2);
        break;
      case Step::OrderReward:
      case Step::FeverNews:
        if (++n_ % 20 == 0) return tap(s_, 180, 349);
        break;
      case Step::PerfectPieces:
        if (t.movi == 1 && ++n_ % 20 == 0) return tap(s_, 180, 379);
        break;
      case Step::Charge:
        if ((t.movi == 1 || t.movi == 3) && ++n_ % 20 == 0)
          return tap(s_, 153, t.movi == 1 ? 289 : 409);
        break;
      case Step::SteerCannon:  // keep the cannon in the target zone
        button(claw && claw->x > 210);
        break;
      case Step::HandOver:  // start moving: play takes over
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
  std::optional<Step> last_;
  int n_ = 0;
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
    const int step = static_cast<int>(t->tuto);
    if (steps.empty() || steps.back() != step) steps.push_back(step);
    pupil.frame(*t);
  }
  std::vector<int> all(20);
  for (int i = 0; i < 20; ++i) all[static_cast<size_t>(i)] = i;
  EXPECT_EQ(steps, all);
  ASSERT_FALSE(w.exists<tutorial>());

  const game::constructor& c = *w.find<game::constructor>();
  EXPECT_EQ(c.inicio, game::StagePhase::Play);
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
    t->tuto = Step::HandOver;
    game::gancho2& claw = *s.find<game::gancho2>();
    claw.gancho = game::ClawState::Parked;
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
  t->tuto = Step::Settle;
  t->movi = 0;
  s.run(8);
  EXPECT_EQ(t->tuto, Step::Settle);
  s.run(1);  // the settle step freezes on its ninth frame, once its count would reach 10
  ASSERT_EQ(t->tuto, Step::PerfectPieces);
  EXPECT_NE(t->pausafondotut2, 0);
  EXPECT_EQ(w.find<game::constructor>(), nullptr);  // deactivated, out of the lookups
  const int held = c->timer[2];
  s.run(89);
  EXPECT_EQ(t->movi, 0);  // no button for the first 90 frames
  s.run(1);
  EXPECT_EQ(c->timer[2], held);
  EXPECT_EQ(t->movi, 1);  // the tutorial's own timer ran: the OK button shows
  tap(s, 180, 379);
  EXPECT_EQ(t->tuto, Step::Charge);
  EXPECT_EQ(t->pausafondotut2, 0);
  ASSERT_EQ(w.find<game::constructor>(), c);
  const int resumed = c->timer[2];
  s.run(10);
  EXPECT_EQ(c->timer[2], resumed - 10);
}

bool heard(test::Scenario& s, const char* name) {
  const auto& v = s.session().sounds();
  return std::find(v.begin(), v.end(), name) != v.end();
}

// Play with a tower for the demo pieces to land on (the session's first piece, on the statue)
// and the crane uncharged, as the tutorial leaves it before its charging lesson.
void play_with_a_tower(test::Scenario& s) {
  s.run(60);
  game::sushi* first = s.world().create<game::sushi>(game::g.guide, 260);
  first->set_kind(game::kRice);
  first->agarrado = 2;
  for (int i = 0; i < 400 && !s.world().exists<game::fantasma>(); ++i) s.run(1);
  EXPECT_TRUE(s.world().exists<game::fantasma>());
  s.run(30);
  s.find<game::fondo>()->combo = 0;
}

// A tutorial at `step` over play with a tower, nothing held.
tutorial* tutorial_at(test::Scenario& s, Step step) {
  play_with_a_tower(s);
  tutorial* t = s.world().create<tutorial>(224, 144);
  t->tuto = step;
  t->tuto2 = t->movi = 0;
  return t;
}

// The pieces that appear from its making on: the frame each first shows (counted by frames()),
// where, and where the tower's axis was then.
class Drops {
 public:
  struct Drop {
    long frame;
    double x, guide;
  };
  explicit Drops(const eng::World& w) : w_(w) {
    for (const game::sushi* p : w.all<game::sushi>()) seen_.push_back(p->id());
  }
  // After each frame run.
  void look() {
    ++frame_;
    for (const game::sushi* p : w_.all<game::sushi>())
      if (std::find(seen_.begin(), seen_.end(), p->id()) == seen_.end()) {
        seen_.push_back(p->id());
        list.push_back({frame_, p->x, game::g.guide});
      }
  }
  long frames() const { return frame_; }
  void skip(long n) { frame_ += n; }  // frames run without a look
  std::vector<Drop> list;

 private:
  const eng::World& w_;
  std::vector<std::uint64_t> seen_;
  long frame_ = 0;
};

// A tutorial at the settling step: it freezes, shows the OK of the piece lesson after 90
// frames, and a tap on it opens the charging lesson.
tutorial* at_charging_lesson(test::Scenario& s) {
  tutorial* t = tutorial_at(s, Step::Settle);
  for (int i = 0; i < 200 && !(t->tuto == Step::PerfectPieces && t->movi == 1); ++i) s.run(1);
  tap(s, 180, 379);
  EXPECT_EQ(t->tuto, Step::Charge);
  return t;
}

// The OK zones of the charging lesson, by sub-state.
constexpr double kOkX = 153, kFirstOkY = 289, kSecondOkY = 409;

TEST(Tutorial, ChargingLessonDropsNothingUntilThePlayerHasReadEachPart) {
  test::Scenario s;
  tutorial* t = at_charging_lesson(s);
  const game::fondo& f = *s.find<game::fondo>();
  // Every piece the lesson drops, by the frame it appears (counted from the OK) and where.
  Drops dropped(s.world());
  const std::vector<Drops::Drop>& drops = dropped.list;
  long click3 = 0;
  const auto run = [&](long n) {
    for (long i = 0; i < n; ++i) {
      s.run(1);
      dropped.look();
      click3 += heard(s, "snd_click3");
    }
  };
  // A player who reads slowly: two perfect pieces light two lamps and nothing more falls.
  run(1000);
  ASSERT_EQ(drops.size(), 2u);
  EXPECT_EQ(drops[0].frame, 180);
  EXPECT_EQ(drops[1].frame, 360);
  for (const Drops::Drop& d : drops) EXPECT_DOUBLE_EQ(d.x, d.guide);
  EXPECT_DOUBLE_EQ(f.combo, 2);
  EXPECT_EQ(t->movi, 1);

  // The OK: 240 frames later the misplaced piece discharges the crane, and that is all.
  tap(s, kOkX, kFirstOkY);
  dropped.skip(2);
  EXPECT_EQ(t->movi, 2);
  const long ok = dropped.frames();  // the frame of the release
  run(1000);
  ASSERT_EQ(drops.size(), 3u);
  EXPECT_EQ(drops[2].frame - ok, 240);
  EXPECT_DOUBLE_EQ(drops[2].x, drops[2].guide - 14);
  EXPECT_DOUBLE_EQ(f.combo, 0);
  EXPECT_EQ(t->movi, 3);
  tap(s, kOkX, kSecondOkY);
  EXPECT_EQ(t->tuto, Step::FeverNews);
  EXPECT_EQ(click3, 0) << "a cancel click with no cancelled press";
}

// The full charge: after the fever's announcement three perfect demo pieces fall, 45, 165 and
// 285 frames on, the third lights the last lamp and the claw turns into the cannon with
// nothing more to fall (the step's timer is off).
TEST(Tutorial, FullChargeDropsThreePerfectPiecesAndNoMore) {
  test::Scenario s;
  tutorial* t = tutorial_at(s, Step::FeverNews);
  tap(s, 180, 349);
  ASSERT_EQ(t->tuto, Step::FullCharge);
  Drops dropped(s.world());  // frames from the release that went on
  long charged_at = -1;
  while (dropped.frames() < 600 && t->tuto != Step::Shoot) {
    s.run(1);
    dropped.look();
    if (t->tuto == Step::SteerCannon && charged_at < 0) {
      charged_at = dropped.frames();
      EXPECT_EQ(t->timer[0], -1) << "nothing left to drop";
    }
  }
  std::vector<long> frames;
  for (const Drops::Drop& d : dropped.list) {
    frames.push_back(d.frame);
    EXPECT_DOUBLE_EQ(d.x, d.guide);
  }
  EXPECT_EQ(frames, (std::vector<long>{45, 165, 285}));
  EXPECT_GT(charged_at, 285);
  EXPECT_DOUBLE_EQ(s.find<game::fondo>()->combo, 3);
}

// A press on an OK button that slides off it is cancelled with its click, in either part of the
// charging lesson; the lesson stays where it is.
TEST(Tutorial, ChargingLessonOkSlidOffIsCancelled) {
  for (const double sub : {1.0, 3.0}) {
    SCOPED_TRACE(sub);
    test::Scenario s;
    tutorial* t = at_charging_lesson(s);
    t->movi = sub;
    const double y = sub == 1 ? kFirstOkY : kSecondOkY;
    s.touch(kOkX, y, true);
    s.run(1);
    EXPECT_TRUE(heard(s, "snd_click"));
    EXPECT_EQ(t->tuto2, 1);
    s.session().touch_move(kOkX, y + 60);
    s.run(1);
    EXPECT_TRUE(heard(s, "snd_click3"));
    EXPECT_EQ(t->tuto2, 0);
    s.touch(kOkX, y + 60, false);
    s.run(1);
    EXPECT_FALSE(heard(s, "snd_click2"));
    EXPECT_EQ(t->tuto, Step::Charge);
    EXPECT_EQ(t->movi, sub);
  }
}

// Keys only: the Up arrow or the space bar works every OK button of the tutorial, a key already
// held when a button comes up does not press it, and a touch off a button (which on a phone
// also holds the game button) does not press it either.
TEST(Tutorial, KeysWorkTheOkButtonsAsATouchOnThemDoes) {
  test::Scenario s;
  tutorial* t = tutorial_at(s, Step::OrderReward);
  const auto key = [&](int code, bool down) {
    s.session().key(code, down);
    s.run(1);
  };
  const auto press_and_release = [&](int code) {
    key(code, true);
    EXPECT_TRUE(heard(s, "snd_click"));
    key(code, false);
    EXPECT_TRUE(heard(s, "snd_click2"));
  };
  // A touch below the button holds the game button; lifting it there does nothing.
  s.run(5);
  s.touch(180, 480, true);
  s.run(1);
  s.touch(180, 480, false);
  s.run(1);
  EXPECT_EQ(t->tuto, Step::OrderReward);
  EXPECT_EQ(t->tuto2, 0);

  press_and_release(eng::kKeyUp);
  EXPECT_EQ(t->tuto, Step::Settle);
  for (int i = 0; i < 200 && !(t->tuto == Step::PerfectPieces && t->movi == 1); ++i) s.run(1);
  ASSERT_EQ(t->tuto, Step::PerfectPieces);
  press_and_release(eng::kKeySpace);
  ASSERT_EQ(t->tuto, Step::Charge);

  // Held from before the first OK came up: its release is not a press on it.
  key(eng::kKeyUp, true);
  for (int i = 0; i < 600 && t->movi != 1; ++i) s.run(1);
  ASSERT_EQ(t->movi, 1);
  s.run(10);
  EXPECT_EQ(t->tuto2, 0);
  key(eng::kKeyUp, false);
  EXPECT_FALSE(heard(s, "snd_click2"));
  EXPECT_EQ(t->movi, 1);
  press_and_release(eng::kKeyUp);
  EXPECT_EQ(t->movi, 2);

  for (int i = 0; i < 600 && t->movi != 3; ++i) s.run(1);
  ASSERT_EQ(t->movi, 3);
  press_and_release(eng::kKeySpace);
  ASSERT_EQ(t->tuto, Step::FeverNews);
  press_and_release(eng::kKeyUp);
  EXPECT_EQ(t->tuto, Step::FullCharge);
}

// The refills walk the belts' ten slots, one firing each; the walk ends on the firing that
// passes the last slot, not at a further firing, and leaves nothing to fire.
TEST(Tutorial, RefillsEndOnTheFiringThatPassesTheLastSlot) {
  const struct {
    Step step;
    bool empty_belts;
  } rows[] = {
      {Step::Stack, true}, {Step::Restock, false}, {Step::Restock, true}, {Step::BuildOrder, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "step " << static_cast<int>(row.step)
                                    << (row.empty_belts ? ", empty belts" : ""));
    test::Scenario s;
    s.run(60);
    eng::World& w = s.world();
    if (row.empty_belts)
      for (game::sushi* p : w.all<game::sushi>()) p->remove();
    tutorial* t = w.create<tutorial>(224, 144);
    t->tuto = row.step;
    t->tuto2 = t->movi = t->anim = 0;
    double& index = row.step == Step::Stack ? t->recarga6 : t->tuto2;
    index = 0;
    t->set_timer(0, 1);
    if (row.step == Step::Stack) {
      t->anim = w.count<game::fantasma>();
      s.find<game::gancho2>()->gancho = game::ClawState::Parked;
    }
    int firings = 0;
    double last = index;
    for (int i = 0; i < 300 && firings < 10; ++i) {
      s.run(1);
      const double now = t->tuto == row.step ? index : -1;
      ASSERT_NE(now, 10) << "the walk rested past its last slot";
      if (now != last) ++firings;
      last = now;
    }
    ASSERT_EQ(firings, 10);
    switch (row.step) {
      case Step::Stack: EXPECT_EQ(t->recarga6, -1); break;
      case Step::Restock: EXPECT_EQ(t->tuto, Step::OpenOrder); break;
      // With ten pieces about it goes on to the next step.
      case Step::BuildOrder: EXPECT_TRUE(t->tuto2 == -1 || t->tuto == Step::OrderReward); break;
      default: break;
    }
    if (row.step != Step::BuildOrder) {
      EXPECT_EQ(t->timer[0], -1);
    }
    if (row.empty_belts) {
      EXPECT_EQ(w.count<game::sushitran>() + w.count<game::sushi>(), 10);
    }
  }
}

}  // namespace
