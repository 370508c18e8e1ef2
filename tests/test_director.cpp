// The session director: its start state, the idle clock, the difficulty ramp and the belt fill.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/base64.hpp"
#include "engine/mixer.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/save_file.hpp"
#include "game/play/constructor.hpp"
#include "game/play/fantasma.hpp"
#include "game/play/sushi.hpp"
#include "game/stage/aviso.hpp"
#include "game/stage/fondo.hpp"
#include "scenario.hpp"

namespace {

using game::constructor;

// Seeds a save by hand and checks what the director takes from it in its first frame; passing
// false to the scenario opens it on the title, where the default goes straight into a quick
// restart.
TEST(Director, StartsAFreshSessionFromTheSave) {
  test::TempDir dir;
  // Saved numbers are base64 text, so they are encoded here too. The stream is a temporary, closed
  // at the end of this statement, so the file is complete before the scenario opens it.
  std::ofstream(dir.file("guardar.ini")) << "[lgs]\nlg0=" << eng::base64_encode("25")
                                         << "\nlg15=" << eng::base64_encode("1") << "\n[guardar2]\npt="
                                         << eng::base64_encode("500") << "\n";
  test::Scenario s(dir.path, false);
  s.run(1);
  const constructor* c = s.find<constructor>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->inicio, game::StagePhase::Title);
  // The save holds 25 for lg0, yet the session is expected to start from 20; the 500 pieces below
  // arrive unchanged.
  EXPECT_DOUBLE_EQ(c->logromisc[0], 20);
  EXPECT_DOUBLE_EQ(c->logromisc[1], 0);  // lg15 already unlocked
  EXPECT_DOUBLE_EQ(c->piezastotales, 500);
  EXPECT_DOUBLE_EQ(c->nivel, 0);
  EXPECT_TRUE(c->comanda == -100);  // no tutorial done yet: the main tutorial runs
  EXPECT_DOUBLE_EQ(game::g.guide, 228);
}

TEST(Director, IdleClockLengthsFollowTheDifficulty) {
  // Both lengths stay flat up to difficulty 2, then shrink as 4000 / d and 2000 / d: at 2.5 that
  // gives 1600 and 800, at 5 it gives 800 and 400.
  const struct {
    double d, long_len, loss_len;
  } rows[] = {{0, 2000, 1000}, {2, 2000, 1000}, {2.5, 1600, 800}, {3, 1333.33, 666.67}, {5, 800, 400}};
  for (const auto& r : rows) {
    EXPECT_NEAR(game::idle_long_length(r.d), r.long_len, 0.01) << r.d;
    EXPECT_NEAR(game::idle_loss_length(r.d), r.loss_len, 0.01) << r.d;
  }
}

TEST(Director, QuickRestartFillsTheBeltsOnePieceAFrameThenPlayBegins) {
  test::Scenario s;
  constructor* c = s.find<constructor>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->inicio, game::StagePhase::QuickRestart);
  const double places[10][2] = {{96, 557}, {64, 557}, {104, 502}, {136, 502}, {96, 446},
                                {64, 446}, {104, 390}, {136, 390}, {96, 334}, {64, 334}};
  // The stall handed over at the build: timer 1 fires in the first frame.
  for (int i = 0; i < 10; ++i) {
    s.run(1);
    const auto pieces = s.world().all<game::sushi>();
    ASSERT_EQ(static_cast<int>(pieces.size()), i + 1);
    // The newest piece is last in the list, so back() is the one this frame delivered.
    EXPECT_DOUBLE_EQ(pieces.back()->x, places[i][0]) << i;
  }
  // Five further frames must add no eleventh piece, and play must still wait for the disc.
  s.run(5);
  EXPECT_EQ(s.world().count<game::sushi>(), 10);
  EXPECT_EQ(c->inicio, game::StagePhase::QuickRestart);
  s.run(60);  // the restart disc is gone: play
  EXPECT_EQ(c->inicio, game::StagePhase::Play);
  // Only the sum is checked, so the test does not depend on which kinds were dealt.
  int total = 0;
  for (int k = 1; k <= 9; ++k) total += c->piezas[k];
  EXPECT_EQ(total, 10);
}

TEST(Director, IdleClockTakesALifeAndRearmsShorter) {
  test::Scenario s;
  s.run(60);
  constructor* c = s.find<constructor>();
  game::fondo* f = s.find<game::fondo>();
  ASSERT_TRUE(c && f);
  // At difficulty 0 the clock starts at 2000 frames: 1999 cost nothing, the 2000th takes a life
  // and rearms it at 1000.
  c->restart_idle_clock();
  s.run(1999);
  EXPECT_DOUBLE_EQ(f->vida, 3);
  s.run(1);
  EXPECT_DOUBLE_EQ(f->vida, 2);
  EXPECT_EQ(c->timer[2], 1000);
  s.run(1000);
  EXPECT_DOUBLE_EQ(f->vida, 1);
}

TEST(Director, DifficultyRampAppliesOnlyOnExactCounts) {
  test::Scenario s;
  s.run(60);
  constructor* c = s.find<constructor>();
  game::fondo* f = s.find<game::fondo>();
  ASSERT_TRUE(c && f);
  c->cuentapiezas = 29;
  // A timer set to 1 fires in the next frame, so the ramp check runs at once with the count just
  // planted.
  c->set_timer(3, 1);
  s.run(1);
  EXPECT_DOUBLE_EQ(c->dificultad, 0);

  c->cuentapiezas = 30;
  // One life short, so reaching 30 raises the difficulty without unlocking lg19.
  f->vida = 2;
  c->set_timer(3, 1);
  s.run(1);
  EXPECT_DOUBLE_EQ(c->dificultad, 1);
  EXPECT_TRUE(game::playing("snd_cinta1"));
  EXPECT_FALSE(game::playing("snd_motor0"));
  EXPECT_DOUBLE_EQ(c->logromisc[0], 0);  // lg19 needs all three lives

  c->cuentapiezas = 75;
  c->set_timer(3, 1);
  s.run(1);
  EXPECT_DOUBLE_EQ(c->dificultad, 1.5);
  EXPECT_DOUBLE_EQ(c->logromisc[0], 1);  // lg16
  // Reading through SaveFile shows that the unlock reached the save and not just the session's own
  // counter.
  game::SaveFile save;
  EXPECT_EQ(save.read("lgs", "lg16", 0), 1);
  EXPECT_EQ(save.read("lgs", "lg0", 0), 1);
}

TEST(Director, AllThreeLivesAtThirtyPiecesUnlocksLg19) {
  test::Scenario s;
  s.run(60);
  constructor* c = s.find<constructor>();
  // The lives are left at the full three, the one difference from the 30-piece step in the ramp
  // test.
  c->cuentapiezas = 30;
  c->set_timer(3, 1);
  s.run(1);
  game::SaveFile save;
  EXPECT_EQ(save.read("lgs", "lg19", 0), 1);
}

TEST(Director, DeliveriesAtDifficultyAboveZeroComeEvery4FOverDifficulty) {
  test::Scenario s;
  s.run(60);
  constructor* c = s.find<constructor>();
  c->dificultad = 2;
  c->set_timer(0, 1);
  const int before = s.world().count<game::sushi>();
  s.run(1);
  EXPECT_EQ(s.world().count<game::sushi>(), before + 1);
  // 4F is 240 frames, so difficulty 2 rearms the delivery timer at 120.
  EXPECT_EQ(c->timer[0], 120);
}

TEST(Director, IdleWarningGrowsWithEachLossAndAPlacementClearsIt) {
  test::Scenario s;
  s.run(60);
  constructor* c = s.find<constructor>();
  game::sushi* p = s.world().all<game::sushi>().front();
  // A first piece on the bowl starts the idle clock and makes the tower.
  p->x = 228;
  p->y = 250;
  p->agarrado = 2;
  s.run(40);
  ASSERT_EQ(s.world().count<game::fantasma>(), 1);
  ASSERT_GT(c->timer[2], 0);
  // Stops with exactly 800 frames left on the clock, the last frame without a warning; the next
  // one brings the first mark.
  s.run(c->timer[2] - 800);
  EXPECT_FALSE(s.world().exists<game::aviso>());
  s.run(1);
  ASSERT_TRUE(s.world().exists<game::aviso>());
  EXPECT_EQ(s.find<game::aviso>()->aviso, 1);
  // The clock stands at 799, so it runs out within these 800 frames, takes a life, raises the mark
  // and rearms at 1000. The 1000 frames after that cover the second loss, which leaves one life of
  // three.
  s.run(800);
  EXPECT_EQ(s.find<game::aviso>()->aviso, 2);
  s.run(1000);
  EXPECT_EQ(s.find<game::aviso>()->aviso, 3);
  EXPECT_DOUBLE_EQ(s.find<game::fondo>()->vida, 1);
  // A placement on the tower clears the marks.
  game::sushi* q = s.world().all<game::sushi>().front();
  // Dropped in line with the guide from above the tower, so it lands as a placement within the 40
  // frames.
  q->x = game::g.guide;
  q->y = 200;
  q->agarrado = 2;
  s.run(40);
  EXPECT_FALSE(s.world().exists<game::aviso>());
}

}  // namespace
