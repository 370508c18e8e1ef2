// The built-in player: from a first launch it takes both tutorials through to their end and
// plays on; it plays well (no life lost, landings perfect, orders finished, fevers), gives up
// when told to and plays the next session from the results screen; it never closes the claw on
// nothing by mistake, and when it has, it taps the recovery ring in time; its forecast of the
// pieces keeps step with the pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/autoplay.hpp"
#include "app/piece_forecast.hpp"
#include "app/play_stats.hpp"
#include "game/core/save_file.hpp"
#include "game/fever/efecto.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"
#include "game/play/sushi.hpp"
#include "game/results/resultados.hpp"
#include "game/tutorial/tutorial.hpp"
#include "game/tutorial/tutre.hpp"
#include "scenario.hpp"

namespace {

// Runs the player for `frames`, counting its figures and the grabs that closed on nothing.
struct Player {
  explicit Player(test::Scenario& scenario) : s(scenario) {}
  test::Scenario& s;
  app::Autoplayer bot;
  app::PlayStats stats;
  int missed_grabs = 0;
  void frames(long n) {
    for (long i = 0; i < n; ++i) {
      bot.play(s.world(), s.session().input());
      s.run(1);
      stats.observe(s.world());
      const auto& sounds = s.session().sounds();
      missed_grabs += static_cast<int>(std::count(sounds.begin(), sounds.end(), "snd_cerrarmal"));
    }
  }
};

TEST(Autoplay, FirstLaunchTakesBothTutorialsThroughAndPlaysOn) {
  test::TempDir save;  // a first launch: no save, both tutorials pending
  test::Scenario s(test::scenario_options(save.path, false));
  Player r(s);
  std::vector<int> steps;
  long lesson_at = -1;
  for (long f = 0; f < 20000 && (lesson_at < 0 || s.world().exists_named("tutre")); ++f) {
    const auto* t = s.find<game::tutorial>();
    const int step = t ? static_cast<int>(t->tuto) : -1;
    if (t && (steps.empty() || steps.back() != step)) steps.push_back(step);
    if (const auto* l = s.find<game::tutre>(); l && l->activar == 2 && lesson_at < 0) lesson_at = f;
    r.frames(1);
  }
  std::vector<int> all(20);
  for (int i = 0; i < 20; ++i) all[static_cast<size_t>(i)] = i;
  EXPECT_EQ(steps, all);
  EXPECT_GE(lesson_at, 0);
  EXPECT_FALSE(s.world().exists_named("tutorial"));
  EXPECT_FALSE(s.world().exists_named("tutre"));
  EXPECT_EQ(r.missed_grabs, 1);  // the one the lesson is about
  game::SaveFile file;
  EXPECT_EQ(file.read("guardar1", "tutorial", 1), 0);
  EXPECT_EQ(file.read("guardar1", "tutorialrecov", 1), 0);

  const double placed = s.find<game::constructor>()->cuentapiezas;
  r.frames(1500);
  EXPECT_GT(s.find<game::constructor>()->cuentapiezas, placed);
  EXPECT_EQ(r.missed_grabs, 1);
}

TEST(Autoplay, PlaysWellGivesUpWhenToldAndPlaysTheNextSession) {
  test::Scenario s;  // straight into play, tutorials done
  Player r(s);
  r.bot.give_up_after(4800);
  r.frames(4800);
  EXPECT_GE(r.stats.current().orders, 1);
  EXPECT_GE(r.stats.fevers(), 1);
  EXPECT_GE(r.stats.current().pieces, 40);
  EXPECT_GE(r.stats.current().perfect, 0.9 * r.stats.current().pieces);
  for (int c = 0; c < app::PlayStats::kCauses; ++c)
    EXPECT_EQ(r.stats.lives_lost(static_cast<app::PlayStats::Cause>(c)), 0) << c;
  EXPECT_EQ(r.stats.orders_broken(), 0);
  EXPECT_GE(r.stats.dives(), 5);
  EXPECT_EQ(r.stats.empty_dives(), 0);  // it dives only where it will catch

  long results_at = -1;
  for (long f = 0; f < 4000 && r.stats.finished().empty(); ++f) {
    if (results_at < 0 && s.world().exists<game::resultados>()) results_at = f;
    r.frames(1);
  }
  ASSERT_EQ(r.stats.finished().size(), 1u);
  EXPECT_EQ(r.stats.lives_lost(app::PlayStats::Dropped), 3);
  EXPECT_GE(r.stats.finished()[0].points, r.stats.finished()[0].pieces + 2);  // an order's pay
  r.frames(120);
  const auto* c = s.find<game::constructor>();
  EXPECT_EQ(c->inicio, game::StagePhase::Play);  // playing again
  EXPECT_EQ(r.missed_grabs, 0);
}

TEST(Autoplay, TapsAMissedGrabsRingInTime) {
  test::Scenario s;
  s.run(120);
  // A dive over the belts that closes on nothing.
  s.press();
  s.run(1);
  s.find<game::gancho2>()->x = 120;
  s.release();
  s.run(14);
  s.press();
  s.run(1);
  s.release();
  Player r(s);
  bool boosted = false;
  for (int f = 0; f < 120 && !boosted; ++f) {
    r.frames(1);
    for (const game::efecto* e : s.world().all<game::efecto>()) boosted = boosted || e->brillo == 1;
  }
  EXPECT_TRUE(boosted);
  EXPECT_GE(s.find<game::gancho2>()->velocidad, 1.2);
}

}  // namespace

// The player's forecast steps the pieces by the pieces' own rules: foreseen for a stretch of
// frames, every free piece on the belts stands where the forecast put it, frame by frame, as it
// travels, hops off a belt's end and drops onto the next, both while a delivery has set the
// belts going and while the difficulty keeps them running.
TEST(Autoplay, ForecastFollowsThePiecesFrameByFrame) {
  const struct { double dificultad, mover; } rows[] = {{0, 32}, {1.5, 0}, {4, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "difficulty " << row.dificultad);
    test::Scenario s;
    s.run(120);
    game::constructor& c = *s.find<game::constructor>();
    ASSERT_TRUE(c.in_play());
    s.find<game::gancho2>()->gancho = game::ClawState::Parked;  // it takes nothing
    c.dificultad = row.dificultad;
    c.mover = row.mover;
    constexpr int kFrames = 300;
    app::PieceForecast forecast;
    const long now = static_cast<long>(s.world().frame_number());
    forecast.make(s.world(), c, kFrames, now);
    ASSERT_GE(forecast.tracks().size(), 8u);
    double worst = 0, furthest_drop = 0;
    for (int t = 1; t <= kFrames; ++t) {
      s.run(1);
      for (const app::PieceForecast::Track& track : forecast.tracks()) {
        const auto* p = static_cast<const game::sushi*>(s.world().get(track.piece));
        if (!p || static_cast<size_t>(t) >= forecast.span(track)) continue;
        const eng::Vec2 at = forecast.at(track, static_cast<size_t>(t));
        worst = std::max({worst, std::abs(at.x - p->x), std::abs(at.y - p->y)});
        furthest_drop = std::max(furthest_drop, p->y - forecast.at(track, 0).y);
      }
    }
    EXPECT_LT(worst, 0.5) << "units off, at worst";
    if (row.dificultad > 0) {
      EXPECT_GT(furthest_drop, 50) << "pieces hopped off a belt onto the next";
    }
  }
}
