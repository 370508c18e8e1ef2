// The restart disc's timing in both directions, and the intro fill that opens play after the
// title.
#include <gtest/gtest.h>

#include "game/core/globals.hpp"
#include "game/frontend/reinicio.hpp"
#include "game/frontend/sushitran.hpp"
#include "game/frontend/trancintas.hpp"
#include "game/frontend/yatai.hpp"
#include "game/play/constructor.hpp"
#include "scenario.hpp"

namespace {

using game::constructor;
using game::reinicio;

TEST(Restart, DiscGrowsFortySixFramesRebuildsAndShrinksFortySixIntoEitherOpening) {
  for (const int into : {0, 1}) {
    SCOPED_TRACE(into == 0 ? "play again" : "back to the title");
    test::Scenario s;
    s.run(120);
    ASSERT_DOUBLE_EQ(game::g.altura, 480);
    const auto before = s.find<constructor>()->id();
    reinicio* r = s.world().create<reinicio>(160, 400);
    r->inicio = into;
    EXPECT_DOUBLE_EQ(r->alto, 370);
    int grow = 0;
    while (s.find<constructor>()->id() == before && grow < 100) {
      s.run(1);
      ++grow;
    }
    EXPECT_EQ(grow, 46);  // rebuilt at the end of the 46th frame
    const constructor* c = s.find<constructor>();
    const game::StagePhase opening =
        into == 0 ? game::StagePhase::QuickRestart : game::StagePhase::Title;
    EXPECT_EQ(c->inicio, opening);
    EXPECT_EQ(s.world().exists<game::yatai>(), into == 1);
    int shrink = 0;
    while (s.world().exists<reinicio>() && shrink < 100) {
      EXPECT_EQ(s.find<constructor>()->inicio, opening) << shrink;
      s.run(1);
      ++shrink;
    }
    EXPECT_EQ(shrink + 1, 46);  // it starts shrinking in the frame of the rebuild
    // Play begins on the very frame the disc is gone; a title stays a title.
    EXPECT_EQ(s.find<constructor>()->inicio,
              into == 0 ? game::StagePhase::Play : game::StagePhase::Title);
  }
}

TEST(Restart, ATapOnTheTitleIsIgnoredUntilTheDiscIsGone) {
  test::Scenario s;
  s.run(120);
  s.world().create<reinicio>(160, 400)->inicio = 1;
  s.run(60);  // rebuilt onto the title, the disc still shrinking
  ASSERT_TRUE(s.world().exists<reinicio>());
  s.touch(240, 450, true);
  s.run(1);
  s.touch(240, 450, false);
  s.run(1);
  EXPECT_EQ(s.find<game::yatai>()->modo, 0);
  s.run(40);
  ASSERT_FALSE(s.world().exists<reinicio>());
  s.touch(240, 450, true);
  s.run(1);
  s.touch(240, 450, false);
  s.run(1);
  EXPECT_EQ(s.find<game::yatai>()->modo, -1);
}

TEST(IntroFill, TenIntroPiecesInPairsThenPlayFifteenFramesAfterTheLastPair) {
  test::Scenario s(false);  // the title
  s.run(5);
  constructor* c = s.find<constructor>();
  // What the stall does at the top of its rise: the belts unfold and the fill starts.
  s.find<game::yatai>()->remove();
  s.world().create<game::trancintas>(0, 0)->modo = 1;
  c->set_timer(1, 1);
  long last_pair = -1, began = -1;
  for (long f = 1; f <= 200 && began < 0; ++f) {
    const int before = s.world().count<game::sushitran>();
    s.run(1);
    if (s.world().count<game::sushitran>() == before + 2) last_pair = f;
    if (c->inicio == game::StagePhase::Play) began = f;
  }
  EXPECT_EQ(last_pair, 61);  // pairs at 1, 16, 31, 46 and 61
  EXPECT_EQ(began, last_pair + 15);
  int pieces = 0;
  for (int k = 1; k <= 9; ++k) pieces += c->piezas[k];
  EXPECT_EQ(pieces, 10);
}

}  // namespace
