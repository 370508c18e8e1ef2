// The tower pieces: tilt, sink, hit-stop, squash, depth steps and scroll; the placement flash;
// the lean warning and its tape; the guide marker; nearest_notme.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/play/constructor.hpp"
#include "game/play/fantasma.hpp"
#include "game/play/gancho2.hpp"
#include "game/play/guiasushi.hpp"
#include "game/play/minicau.hpp"
#include "game/play/nearest_notme.hpp"
#include "game/play/sombra.hpp"
#include "game/play/sushi.hpp"
#include "game/play/testsushi.hpp"
#include "scenario.hpp"

namespace {

using game::fantasma;
using game::testsushi;

// A session in play, with the tower zone to itself.
struct Tower {
  test::Scenario s;
  game::constructor* c = nullptr;

  Tower() {
    s.run(70);
    c = s.find<game::constructor>();
    EXPECT_TRUE(c && c->inicio == game::StagePhase::Play);
  }
  eng::World& w() { return s.world(); }

  // A piece of `kind` lands at (x, y) and becomes a tower piece, as a landing does it: the
  // piece still stands there while the tower piece is made, and goes right after.
  fantasma* place(double x, double y, int kind = game::kRice) {
    game::sushi* p = w().create<game::sushi>(x, y);
    p->set_kind(kind);
    fantasma* t = w().create<fantasma>(x, y);
    p->remove();
    return t;
  }
  void clear_warning() {
    for (auto* m : w().all<game::minicau>()) m->remove();
    for (auto* t : w().all<testsushi>()) t->remove();
  }
};

TEST(TowerPiece, TiltsAndSinksByItsOffsetFromThePieceBelow) {
  const struct {
    double desvio;
    int kind;
    double angle, sink, budget_used;
  } rows[] = {
      {0, game::kRice, 0, 1, 1},             // centred: sinks 1
      {4, game::kRice, -6, 2, 2},            // right of the piece below: leans clockwise
      {-4, game::kSalmon, 6, 2, 2},          // left: counter-clockwise
      {0, game::kShrimp, 0, 1, 2},           // shrimp and octopus scroll one unit less
      {0, game::kOctopus, 0, 1, 2},
      {-3, game::kShrimp, 4.5, 1.5, 2.5},
      {0.06, game::kRice, -0.09, 1.03, 1.03},  // still centred below 1/15
      {0.07, game::kRice, -0.105, 0.035, 0.035},
  };
  Tower t;
  for (const auto& r : rows) {
    t.c->desvio = r.desvio;
    t.c->bajar = 10;
    const fantasma* p = t.place(228, 300, r.kind);
    EXPECT_NEAR(p->angle, r.angle, 1e-9) << r.desvio;
    EXPECT_NEAR(p->y - 300, r.sink, 1e-9) << r.desvio;
    EXPECT_NEAR(10 - t.c->bajar, r.budget_used, 1e-9) << r.desvio;
    EXPECT_EQ(p->sprite, game::kind_sprite(r.kind));
  }
}

TEST(TowerPiece, HitStopFreezesTheGameOutsideFeverOnly) {
  for (const bool fever : {false, true}) {
    Tower t;
    if (fever) t.s.find<game::gancho2>()->gancho = game::ClawState::Fever;
    const double before = t.w().clock().now_ms();
    t.place(228, 300);
    EXPECT_DOUBLE_EQ(t.w().clock().now_ms() - before, fever ? 0 : 70) << fever;
  }
}

TEST(TowerPiece, SquashesTheNextFrameAndSpringsBackToRest) {
  Tower t;
  fantasma* p = t.place(228, 300);
  EXPECT_DOUBLE_EQ(p->yscale, 1);
  t.s.run(1);
  EXPECT_LT(p->yscale, 0.3);
  EXPECT_GT(p->xscale, 1.3);  // squashed flat and wide
  double highest = 0;
  for (int i = 0; i < 40; ++i) {
    t.s.run(1);
    highest = std::max(highest, p->yscale);
  }
  EXPECT_GT(highest, 1.3);  // overshoots, then settles
  EXPECT_DOUBLE_EQ(p->yscale, 1);
  EXPECT_DOUBLE_EQ(p->xscale, 1);
  EXPECT_DOUBLE_EQ(p->inercia, 0);
}

TEST(TowerPiece, NewestIsInFrontAndTheTowerStepsBackOncePerBurstOfPlacements) {
  Tower t;
  // The landing puts each later piece one step in front of the piece it lands on.
  auto later = [&](double y) {
    t.c->cuenta += 1;
    fantasma* p = t.place(228, y);
    p->depth -= 1;
    return p;
  };
  t.c->cuenta = 1;
  fantasma* first = t.place(228, 300);
  EXPECT_DOUBLE_EQ(first->depth, game::kTowerDepth);
  EXPECT_EQ(first->timer[0], -1);  // the first piece alone does not step back

  fantasma* second = later(287);
  EXPECT_DOUBLE_EQ(second->depth, game::kTowerDepth - 1);
  t.s.run(4);
  EXPECT_DOUBLE_EQ(first->depth, game::kTowerDepth);
  t.s.run(1);
  EXPECT_DOUBLE_EQ(first->depth, game::kTowerDepth + 1);
  EXPECT_DOUBLE_EQ(second->depth, game::kTowerDepth);

  // Two placements three frames apart: one step back, five frames after the second.
  fantasma* third = later(274);
  t.s.run(3);
  fantasma* fourth = later(261);
  t.s.run(4);
  EXPECT_DOUBLE_EQ(first->depth, game::kTowerDepth + 1);
  t.s.run(1);
  EXPECT_DOUBLE_EQ(first->depth, game::kTowerDepth + 2);
  EXPECT_DOUBLE_EQ(second->depth, game::kTowerDepth + 1);
  EXPECT_DOUBLE_EQ(third->depth, game::kTowerDepth);
  EXPECT_DOUBLE_EQ(fourth->depth, game::kTowerDepth);  // drawn in front: made later
  t.s.run(10);
  EXPECT_DOUBLE_EQ(first->depth, game::kTowerDepth + 2);
}

TEST(TowerPiece, TwoFeverPlacementsInOneFrameEachKeepTheirOwnPiece) {
  Tower t;
  t.c->cuenta = 1;
  fantasma* below = t.place(228, 300);
  t.s.find<game::gancho2>()->gancho = game::ClawState::Fever;
  t.c->cuenta = 3;
  const double before = t.w().clock().now_ms();
  fantasma* a = t.place(229, 287, game::kTuna);
  a->depth -= 1;
  fantasma* b = t.place(230, 274, game::kOmelette);
  b->depth -= 1;
  EXPECT_DOUBLE_EQ(t.w().clock().now_ms(), before);
  EXPECT_EQ(a->sprite, game::kind_sprite(game::kTuna));
  EXPECT_EQ(b->sprite, game::kind_sprite(game::kOmelette));
  EXPECT_EQ(t.w().count<game::sombra>(), 3);
  t.s.run(5);
  EXPECT_DOUBLE_EQ(below->depth, game::kTowerDepth + 1);  // one step back for the pair
  EXPECT_DOUBLE_EQ(a->depth, game::kTowerDepth);
  EXPECT_DOUBLE_EQ(b->depth, game::kTowerDepth);
}

TEST(TowerPiece, TowerScrollsTogetherByTheBudgetAndLeavesBelowTheStage) {
  Tower t;
  std::vector<fantasma*> tower = {t.place(228, 300), t.place(229, 287), t.place(227, 274)};
  std::vector<double> start;
  for (const fantasma* p : tower) start.push_back(p->y);
  t.c->bajar = 12;
  t.s.run(30);
  // The director spends the budget before the tower pieces look at it, one unit a frame:
  // the first unit goes before the tower has moved.
  for (size_t i = 0; i < tower.size(); ++i) EXPECT_DOUBLE_EQ(tower[i]->y - start[i], 11) << i;
  EXPECT_DOUBLE_EQ(t.c->bajar, 0);

  fantasma* low = t.place(228, 628);  // sinks to 629
  t.c->bajar = 3;
  t.s.run(1);
  EXPECT_TRUE(low->alive());  // at 630 it still stands
  t.s.run(1);
  EXPECT_EQ(t.w().count<fantasma>(), 3);  // past 630 it has scrolled out
}

TEST(Flash, BlinksOnTheNewTopFollowingItAndOutlivesIt) {
  Tower t;
  t.place(228, 300);
  fantasma* top = t.place(229, 287, game::kTuna);
  ASSERT_EQ(t.w().count<game::sombra>(), 2);
  game::sombra* f = t.w().all<game::sombra>().back();
  EXPECT_EQ(t.w().get(f->madre), top);
  EXPECT_EQ(f->sprite, top->sprite);

  // On in the frame it appears (before any step), then as the steps go:
  std::string shown;
  double left_at = 0;
  for (int i = 1; i <= 20; ++i) {
    if (i == 4) {
      top->y += 5;
      top->angle = 3;
    }
    if (i == 9) {  // its piece scrolls away while it blinks
      left_at = f->y;
      top->remove();
    }
    t.s.run(1);
    shown += f->parpadeo <= 7 ? '#' : '.';
    if (i == 4) {
      EXPECT_DOUBLE_EQ(f->y, top->y);
      EXPECT_DOUBLE_EQ(f->angle, 3);
      EXPECT_DOUBLE_EQ(f->yscale, top->yscale);
    }
  }
  EXPECT_EQ(shown, "#######......#######");
  EXPECT_DOUBLE_EQ(f->y, left_at);  // it stays where its piece was
  EXPECT_TRUE(f->alive());
  t.s.run(1);
  EXPECT_EQ(t.w().count<game::sombra>(), 0);  // 21 frames
}

TEST(LeanWarning, RisesBesideATopNearAnEdgeAndFadesWhenOneIsBackInside) {
  const int kNone = -1;
  const struct {
    int before;  // opa2 of a warning already showing
    double top_x;
    int after;
  } rows[] = {
      {kNone, 203, 0}, {kNone, 204, kNone}, {kNone, 253, 1}, {kNone, 252, kNone},
      {0, 204, 2},     {1, 252, 3},         {0, 253, 0},     {1, 203, 1},  // keeps its side
      {2, 203, 2},  // one fading out is not replaced
  };
  Tower t;
  for (const auto& r : rows) {
    t.clear_warning();
    if (r.before != kNone) t.w().create<testsushi>(100, 100)->opa2 = r.before;
    t.place(r.top_x, 300);
    const auto warnings = t.w().all<testsushi>();
    if (r.after == kNone) {
      EXPECT_TRUE(warnings.empty()) << r.top_x;
    } else {
      ASSERT_EQ(warnings.size(), 1u) << r.top_x;
      EXPECT_EQ(warnings[0]->opa2, r.after) << r.before << " " << r.top_x;
    }
  }
}

TEST(LeanWarning, PulsesPeelsTapeAndFadesOutWithIt) {
  Tower t;
  t.place(200, 300);
  testsushi* warning = t.s.find<testsushi>();
  ASSERT_NE(warning, nullptr);
  double lo = 1, hi = 0;
  for (int i = 0; i < 95; ++i) {
    t.s.run(1);
    lo = std::min(lo, std::fabs(warning->opa));
    hi = std::max(hi, std::fabs(warning->opa));
  }
  EXPECT_NEAR(lo, 0.2, 0.01);
  EXPECT_NEAR(hi, 0.8, 0.01);
  std::vector<int> rows;
  for (const auto* m : t.w().all<game::minicau>()) rows.push_back(m->coordinar);
  EXPECT_EQ(rows, (std::vector<int>{30, 60, 0}));  // one scrap every 30 frames

  t.place(228, 290);
  EXPECT_EQ(warning->opa2, 2);
  t.s.run(60);
  EXPECT_EQ(t.w().count<testsushi>(), 0);
  EXPECT_EQ(t.w().count<game::minicau>(), 0);
}

// The caution-tape quads one object draws, in stage units (1 pixel a unit).
struct TapePart {
  double x, top, bottom, row;  // row: the tape row at the part's top
};
std::vector<TapePart> tape_drawn(eng::World& w, eng::Object& o) {
  eng::Canvas& cv = w.canvas();
  const eng::Sprite& tape = w.sprites().get(game::spr("spr_caution"));
  cv.begin_frame({0, 0, 360, 640}, 360, 640);
  o.on_draw();
  std::vector<TapePart> out;
  for (const eng::DrawCmd& cmd : cv.end_frame()) {
    const auto* q = std::get_if<eng::QuadCmd>(&cmd);
    if (!q || q->src != tape.frames[0]) continue;
    const eng::Vec2 a = q->m.apply({0, 0}), b = q->m.apply({0, double(q->sh)});
    out.push_back({a.x, a.y, b.y, q->sy / tape.density});
  }
  std::sort(out.begin(), out.end(), [](auto& l, auto& r) { return l.top < r.top; });
  return out;
}

TEST(LeanWarning, TapeFillsTheStripSeamlesslyAtEveryScroll) {
  Tower t;
  testsushi* warning = t.w().create<testsushi>(100, 100);
  for (const int opa2 : {0, 1, 2, 3}) {
    for (const int c : {0, 1, 45, 89}) {
      warning->opa2 = opa2;
      warning->cantidad = c;
      const auto parts = tape_drawn(t.w(), *warning);
      ASSERT_FALSE(parts.empty());
      double y = game::kStripTop;
      for (const TapePart& p : parts) {
        EXPECT_DOUBLE_EQ(p.x, opa2 % 2 == 0 ? 162 : 278);
        EXPECT_NEAR(p.top, y, 1e-6) << c;  // no gap, no overlap
        // Tape row r shows at 320 + r - cantidad, wrapping every 90: it scrolls up.
        EXPECT_NEAR(std::fmod(p.top - game::kStripTop + c, 90), p.row, 1e-6) << c;
        y = p.bottom;
      }
      EXPECT_NEAR(y, 590, 1e-6) << c;
    }
  }
}

TEST(LeanWarning, TapeScrapRisesOffTheStripGrowingThenShrinking) {
  Tower t;
  t.w().create<testsushi>(100, 100)->cantidad = 30;
  game::minicau* scrap = t.w().create<game::minicau>(0, 0);
  ASSERT_EQ(scrap->coordinar, 30);
  const struct {
    int age;
    double top, rows;
  } rows[] = {{10, 310, 10}, {25, 295, 25}, {50, 270, 15}, {88, 232, 0}};
  for (const auto& r : rows) {
    scrap->cantidad = r.age;
    const auto parts = tape_drawn(t.w(), *scrap);
    if (r.rows == 0) {
      EXPECT_TRUE(parts.empty()) << r.age;
      continue;
    }
    ASSERT_EQ(parts.size(), 1u) << r.age;
    EXPECT_NEAR(parts[0].top, r.top, 1e-6) << r.age;
    EXPECT_NEAR(parts[0].bottom - parts[0].top, r.rows, 1e-6) << r.age;
    EXPECT_DOUBLE_EQ(parts[0].row, 30);
  }
}

TEST(GuideMarker, DropsOntoTheTowerTopFadesAndGoes) {
  Tower t;
  t.place(236, 300);
  const auto marker = eng::World::ref(t.w().create<game::guiasushi>(200, 160));
  t.s.run(1);
  EXPECT_DOUBLE_EQ(t.w().get(marker)->x, 236);
  double last_y = t.w().get(marker)->y;
  int landed_at = -1;
  for (int i = 0; i < 120 && t.w().get(marker); ++i) {
    const double y = t.w().get(marker)->y;
    t.s.run(1);
    if (!t.w().get(marker)) break;
    if (landed_at < 0 && t.w().get(marker)->y == y) landed_at = i;
    last_y = t.w().get(marker)->y;
  }
  EXPECT_GT(landed_at, 0);
  EXPECT_EQ(t.w().get(marker), nullptr);
  EXPECT_LT(last_y, 300);  // it stopped on the tower top

  // With no tower to land on it falls out of the stage.
  for (auto* p : t.w().all<fantasma>()) p->remove();
  const auto lost = eng::World::ref(t.w().create<game::guiasushi>(200, 160));
  t.s.run(240);
  EXPECT_EQ(t.w().get(lost), nullptr);
}

TEST(NearestNotMe, FindsTheNearestOtherObjectOfTheKind) {
  Tower t;
  fantasma* a = t.place(228, 300);
  fantasma* b = t.place(230, 290);
  t.place(228, 200);
  EXPECT_EQ(game::nearest_notme<fantasma>(*a), b);
  EXPECT_EQ(game::nearest_notme<fantasma>(*b), a);
  auto* marker = t.w().create<game::guiasushi>(228, 205);
  EXPECT_EQ(game::nearest_notme<fantasma>(*marker), t.w().nearest<fantasma>(228, 205));
  EXPECT_EQ(game::nearest_notme<game::guiasushi>(*marker), nullptr);  // only itself
}

}  // namespace
