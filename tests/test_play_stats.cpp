// The run's figures tell each lost life by its cause, and count sessions as they end.
#include <gtest/gtest.h>

#include <functional>

#include "app/play_stats.hpp"
#include "game/orders/exc.hpp"
#include "game/play/constructor.hpp"
#include "game/play/sushi.hpp"
#include "scenario.hpp"

namespace {

using app::PlayStats;

// A piece let go at (x, y), falling.
void drop_piece(eng::World& w, double x, double y) {
  game::sushi* p = w.create<game::sushi>(x, y);
  p->agarrado = 2;
}

TEST(PlayStats, TellsEachLifeLostByItsCause) {
  const struct {
    PlayStats::Cause cause;
    std::function<void(test::Scenario&)> lose;
  } cases[] = {
      {PlayStats::Idle, [](test::Scenario& s) { s.find<game::constructor>()->set_timer(2, 3); }},
      {PlayStats::OrderTimeout,
       [](test::Scenario& s) {
         s.find<game::constructor>()->comanda = 0;
         s.run(1);  // the order's viewer comes, and its time runs out
         s.find<game::exc>()->set_timer(0, 3);
       }},
      {PlayStats::Misplaced, [](test::Scenario& s) { drop_piece(s.world(), 190, 250); }},
      {PlayStats::Dropped, [](test::Scenario& s) { drop_piece(s.world(), 120, 370); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.cause);
    test::Scenario s;
    PlayStats stats;
    for (int f = 0; f < 200; ++f) {
      s.run(1);
      stats.observe(s.world());
    }
    k.lose(s);
    for (int f = 0; f < 200; ++f) {
      s.run(1);
      stats.observe(s.world());
    }
    for (int c = 0; c < PlayStats::kCauses; ++c) {
      EXPECT_EQ(stats.lives_lost(static_cast<PlayStats::Cause>(c)), c == k.cause ? 1 : 0) << c;
    }
    EXPECT_TRUE(stats.finished().empty());
  }
}

}  // namespace
