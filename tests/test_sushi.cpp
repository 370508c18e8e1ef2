// The sushi piece: landing judgements on the tower and the base, the charge and order rules of
// a placement, belt travel and hops, lost pieces, the live counts, and the piece's small effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/play/constructor.hpp"
#include "game/play/efecto2.hpp"
#include "game/play/efecto21.hpp"
#include "game/play/fallo2.hpp"
#include "game/play/fantasma.hpp"
#include "game/play/gancho2.hpp"
#include "game/fever/efectoencender.hpp"
#include "game/play/sushi.hpp"
#include "game/play/trail.hpp"
#include "game/play/transportar_dcha.hpp"
#include "game/play/transportar_izda.hpp"
#include "game/stage/fondo.hpp"
#include "scenario.hpp"

namespace {

using game::constructor;
using game::fantasma;
using game::fondo;
using game::sushi;

// A session in play (the belts filled, the claw at rest) with nothing placed yet.
struct Play {
  test::Scenario s;
  constructor* c = nullptr;
  fondo* f = nullptr;
  // Most tests move the pieces themselves: a parked claw never turns a full charge into fever.
  explicit Play(bool park_claw = true) {
    s.run(80);
    c = s.find<constructor>();
    f = s.find<fondo>();
    if (park_claw) s.find<game::gancho2>()->gancho = game::ClawState::Parked;
  }
  eng::World& w() { return s.world(); }

  // A piece of kind k let go at (x, y), falling straight down (no drift toward the axis).
  eng::Ref<sushi> release(int k, double x, double y) {
    sushi* p = w().create<sushi>(x, y);
    p->set_kind(k);
    p->agarrado = 2;
    p->hspeed = p->vspeed = 0;
    game::g.guide = x;
    return eng::World::ref(p);
  }
  // Runs until the piece is gone; the sounds started meanwhile.
  std::vector<std::string> until_gone(eng::Ref<sushi> r) {
    std::vector<std::string> heard;
    for (int i = 0; i < 400 && w().get(r); ++i) {
      s.run(1);
      const auto& snd = s.session().sounds();
      heard.insert(heard.end(), snd.begin(), snd.end());
    }
    EXPECT_EQ(w().get(r), nullptr) << "the piece never landed";
    return heard;
  }
  // Drops a piece of kind k at x onto whatever lies below; the sounds of its fall and landing.
  std::vector<std::string> drop(int k, double x) { return until_gone(release(k, x, 260)); }
  fantasma* top() { return w().nearest<fantasma>(180, 0); }
  // The first piece of the tower, a rice perfectly on the base; the tower settles after it.
  void first_piece() {
    drop(game::kRice, 228);
    s.run(60);
  }
};

bool has(const std::vector<std::string>& v, const char* name) {
  return std::find(v.begin(), v.end(), name) != v.end();
}

// The director's live counts agree with the pieces that exist.
void expect_counts_match(eng::World& w, long frame = -1) {
  const constructor* c = w.find<constructor>();
  int live[10] = {};
  for (const sushi* p : w.all<sushi>()) live[p->tipo] += 1;
  for (int k = 1; k <= 9; ++k) ASSERT_EQ(c->piezas[k], live[k]) << "kind " << k << " frame " << frame;
}

enum class Judged { Perfect, Normal, Misplaced };

TEST(SushiLanding, JudgesTheOffsetAndTheTowerZone) {
  const struct {
    double top_x, x;
    Judged judged;
  } rows[] = {
      {228, 228, Judged::Perfect},   {228, 230, Judged::Perfect},   {228, 226, Judged::Perfect},
      {228, 231, Judged::Normal},    {228, 225, Judged::Normal},    {228, 233, Judged::Normal},
      {228, 223, Judged::Normal},    {228, 234, Judged::Misplaced}, {228, 222, Judged::Misplaced},
      {186, 188, Judged::Misplaced}, {187, 189, Judged::Perfect},   {270, 268, Judged::Misplaced},
      {269, 267, Judged::Perfect},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "top " << r.top_x << " piece " << r.x);
    Play p;
    p.first_piece();
    ASSERT_DOUBLE_EQ(p.f->combo, 1);
    p.top()->x = r.top_x;
    const double top_y = p.top()->y;
    const auto heard = p.drop(game::kSalmon, r.x);
    if (r.judged == Judged::Misplaced) {
      EXPECT_DOUBLE_EQ(p.f->vida, 2);
      EXPECT_DOUBLE_EQ(p.c->cuenta, 1);
      EXPECT_DOUBLE_EQ(p.f->combo, 0);
      EXPECT_EQ(p.w().count<fantasma>(), 1);
      EXPECT_TRUE(has(heard, "snd_colocarmal"));
      const game::fallo2* miss = p.w().find<game::fallo2>();
      ASSERT_NE(miss, nullptr);
      EXPECT_EQ(miss->hspeed > 0, r.x > r.top_x);  // it tumbles off on its own side
    } else {
      const bool perfect = r.judged == Judged::Perfect;
      EXPECT_DOUBLE_EQ(p.f->vida, 3);
      EXPECT_DOUBLE_EQ(p.c->cuenta, 2);
      EXPECT_DOUBLE_EQ(p.c->desvio, r.x - r.top_x);
      EXPECT_DOUBLE_EQ(p.c->cuentaperfe, perfect ? 2 : 1);
      EXPECT_DOUBLE_EQ(p.f->combo, perfect ? 2 : 1);
      EXPECT_TRUE(has(heard, perfect ? "snd_colocar3" : "snd_colocar1"));
      EXPECT_EQ(p.w().count<fantasma>(), 2);
      EXPECT_DOUBLE_EQ(game::g.guide, r.x);
      // The new top rests on the old one (a rice, 14 tall) and leans away from its overhang.
      const fantasma* t = p.top();
      EXPECT_NEAR(t->y, top_y - 13, 3.5);
      EXPECT_EQ(t->angle < 0, r.x > r.top_x);
    }
    expect_counts_match(p.w());
  }
}

TEST(SushiLanding, FirstPieceOnTheBase) {
  const struct {
    double x;
    bool placed, perfect;
  } rows[] = {{199, false, false}, {200, true, false}, {221, true, false}, {222, true, true},
              {234, true, true},   {235, true, false}, {248, true, false}, {249, false, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "x " << r.x);
    Play p;
    const auto heard = p.drop(game::kRice, r.x);
    EXPECT_DOUBLE_EQ(p.f->vida, r.placed ? 3 : 2);
    EXPECT_DOUBLE_EQ(p.c->cuenta, r.placed ? 1 : 0);
    EXPECT_EQ(p.w().count<fantasma>(), r.placed ? 1 : 0);
    EXPECT_EQ(p.w().count<game::fallo2>(), r.placed ? 0 : 1);
    EXPECT_DOUBLE_EQ(p.c->cuentaperfe, r.perfect ? 1 : 0);
    EXPECT_DOUBLE_EQ(p.f->combo, r.perfect ? 1 : 0);
    EXPECT_EQ(has(heard, "snd_colocar3"), r.perfect);
    EXPECT_EQ(has(heard, "snd_combo"), r.perfect);
    EXPECT_EQ(has(heard, "snd_colocarmal"), !r.placed);
    if (r.placed) {
      EXPECT_DOUBLE_EQ(game::g.guide, r.x);
      EXPECT_EQ(p.c->ultimas, "1");
      EXPECT_GT(p.c->timer[2], 1900);  // the idle clock runs from the first piece on
      EXPECT_TRUE(p.c->comanda == -3);
    } else {
      EXPECT_EQ(p.c->timer[2], -1);
      EXPECT_TRUE(p.c->comanda == -4);
    }
    expect_counts_match(p.w());
  }
}

TEST(SushiLanding, StackingRuleAndChargeSounds) {
  // Every drop is perfect (offset 0) onto a rice top; `ultimas` and the charge set before it.
  const struct {
    const char* why;
    double combo;
    const char* ultimas;
    int kind;
    double combo_after;
    const char* sound;  // the charge sound heard, or null for none
  } rows[] = {
      {"rice on rice drops even a full charge", 3, "1", game::kRice, 0, nullptr},
      {"a perfect rule break charges nothing", 1, "1", game::kRice, 0, nullptr},
      {"third topping in a row", 1, "22", game::kTuna, 0, nullptr},
      {"topping, rice, topping is fine", 1, "21", game::kTuna, 2, "snd_combo"},
      {"rice, topping, topping is fine", 2, "12", game::kTuna, 3, "snd_combo2"},
      {"topping on one topping is fine", 0, "2", game::kTuna, 1, "snd_combo"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.why);
    Play p;
    p.first_piece();
    // The first piece's lamp light-up would repeat its charge sound at a full charge.
    for (auto* e : p.w().all<game::efectoencender>()) e->remove();
    p.f->combo = r.combo;
    p.c->ultimas = r.ultimas;
    const auto heard = p.drop(r.kind, p.top()->x);
    EXPECT_DOUBLE_EQ(p.c->cuentaperfe, 2);
    EXPECT_DOUBLE_EQ(p.f->combo, r.combo_after);
    EXPECT_EQ(has(heard, "snd_combo"), r.sound && std::string(r.sound) == "snd_combo");
    EXPECT_EQ(has(heard, "snd_combo2"), r.sound && std::string(r.sound) == "snd_combo2");
  }
}

TEST(SushiLanding, OrderCheckReplacesTheStackingRule) {
  // Order 1-5-1 over a rice top; the drop is perfect and the charge starts at 1.
  const struct {
    double pedido;
    int kind;
    double pedido_after, combo_after;
  } rows[] = {
      {3, game::kRice, 10, 2},    // the last piece completes it, rice on rice or not
      {2, game::kOctopus, 3, 2},  // the right topping moves it on
      {2, game::kTuna, -3, 0},    // a wrong one breaks it and this perfect charges nothing
      {10, game::kTuna, 10, 2},   // a decided order keeps its verdict
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "pedido " << r.pedido << " kind " << r.kind);
    Play p;
    p.first_piece();
    p.c->comanda = game::Comanda::order("151");
    p.c->pedido = r.pedido;
    p.c->ultimas = "21";
    p.drop(r.kind, p.top()->x);
    EXPECT_DOUBLE_EQ(p.c->pedido, r.pedido_after);
    EXPECT_DOUBLE_EQ(p.f->combo, r.combo_after);
    EXPECT_EQ(p.c->comanda.text(), "151");
  }
}

TEST(SushiLanding, FullChargeHoldsTheOrderCountdown) {
  const struct {
    double combo, offset, comanda, comanda_after;
  } rows[] = {
      {3, 0, -4, -4}, {3, 4, -4, -4},
      {2, 0, -4, -4},  // the placement that completes the charge does not count either
      {2, 4, -4, -3}, {0, 0, -4, -3},
      {0, 0, 0, 0},  // a due order waits for its viewer
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "combo " << r.combo << " offset " << r.offset);
    Play p;
    p.first_piece();
    p.f->combo = r.combo;
    p.c->comanda = r.comanda;
    p.drop(game::kSalmon, p.top()->x + r.offset);
    EXPECT_DOUBLE_EQ(p.c->cuenta, 2);
    EXPECT_TRUE(p.c->comanda == r.comanda_after);
  }
}

TEST(SushiLanding, TwoPiecesInOneFrameStackAndCountOnce) {
  Play p;
  p.first_piece();
  const double x = p.top()->x, y = p.top()->y - 40;
  const auto a = p.release(game::kSalmon, x, y);
  const auto b = p.release(game::kRice, x, y);
  for (int i = 0; i < 100 && (p.w().get(a) || p.w().get(b)); ++i) {
    p.s.run(1);
    ASSERT_EQ(p.w().get(a) == nullptr, p.w().get(b) == nullptr) << "they land together";
  }
  EXPECT_DOUBLE_EQ(p.c->cuenta, 3);
  EXPECT_DOUBLE_EQ(p.c->cuentapiezas, 3);
  const auto tower = p.w().all<fantasma>();
  ASSERT_EQ(tower.size(), 3u);
  EXPECT_LT(tower[2]->y, tower[1]->y);  // the second one rests on the first
  EXPECT_LT(tower[1]->y, tower[0]->y);
  expect_counts_match(p.w());
}

TEST(SushiLanding, ALandingBelowTheStageEdgeIsNotAlsoALoss) {
  Play p;
  p.first_piece();
  fantasma* t = p.top();
  t->y = 612;  // a top low enough that a piece resting on it is past y 590
  p.c->bajar = 0;
  const auto r = p.release(game::kSalmon, t->x, 597);
  p.w().get(r)->vspeed = 3;
  p.s.run(1);
  EXPECT_EQ(p.w().get(r), nullptr);
  EXPECT_DOUBLE_EQ(p.c->cuenta, 2);
  EXPECT_DOUBLE_EQ(p.f->vida, 3);
  expect_counts_match(p.w());
}

TEST(SushiLoss, PiecesLeavingTheStage) {
  const struct {
    const char* why;
    int agarrado;
    double x, vida, combo;
    bool fever;
    double vida_after, combo_after;
  } rows[] = {
      {"a released piece that misses everything", 2, 150, 3, 2, false, 2, 0},
      {"a belt piece off the bottom belt", 0, 160, 3, 2, false, 3, 2},
      {"a piece thrown off to the right", 0, 320, 3, 2, false, 2, 0},
      {"a full charge survives a lost piece", 2, 150, 3, 3, false, 2, 3},
      {"fever shots cost nothing", 2, 150, 3, 2, true, 3, 2},
      {"after the session has ended", 2, 150, 0, 0, false, -1, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.why);
    Play p;
    p.f->vida = r.vida;
    p.f->combo = r.combo;
    p.c->logromisc[3] = 7;
    sushi* piece = p.w().create<sushi>(r.x, 585);
    piece->agarrado = r.agarrado;
    piece->vspeed = 4;
    const auto ref = eng::World::ref(piece);
    if (r.fever) p.s.find<game::gancho2>()->gancho = game::ClawState::Fever;
    std::vector<std::string> heard;
    for (int i = 0; i < 5 && p.w().get(ref); ++i) {
      p.s.run(1);
      heard.insert(heard.end(), p.s.session().sounds().begin(), p.s.session().sounds().end());
    }
    if (r.fever) p.s.find<game::gancho2>()->gancho = game::ClawState::Ready;
    ASSERT_EQ(p.w().get(ref), nullptr);
    const bool lost = r.vida_after < r.vida;
    EXPECT_DOUBLE_EQ(p.f->vida, r.vida_after);
    EXPECT_DOUBLE_EQ(p.f->combo, r.combo_after);
    EXPECT_EQ(has(heard, "snd_fallo"), lost);
    EXPECT_DOUBLE_EQ(p.c->logromisc[3], lost ? 0 : 7);
    expect_counts_match(p.w());
  }
}

TEST(SushiBelts, StandStillAtDifficultyZeroUntilAGrabDeliversAndRunsThem) {
  Play p(false);
  ASSERT_EQ(p.c->inicio, game::StagePhase::Play);
  ASSERT_DOUBLE_EQ(p.c->dificultad, 0);
  std::vector<eng::Ref<sushi>> refs;
  std::vector<double> xs;
  for (const sushi* q : p.w().all<sushi>()) {
    refs.push_back(eng::World::ref(q));
    xs.push_back(q->x);
  }
  // Aim the claw at the top belt's piece at x 96, dive and grab it.
  game::gancho2* claw = p.s.find<game::gancho2>();
  p.s.press();
  for (int i = 0; i < 400 && claw->x > 96.5; ++i) p.s.run(1);
  p.s.release();
  for (int i = 0; i < 400 && claw->y < 326; ++i) p.s.run(1);
  for (size_t i = 0; i < refs.size(); ++i) ASSERT_DOUBLE_EQ(p.w().get(refs[i])->x, xs[i]) << i;
  p.s.press();
  p.s.run(1);
  p.s.release();
  const int pieces = static_cast<int>(refs.size());
  ASSERT_EQ(p.w().count<sushi>(), pieces);
  p.s.run(1);
  EXPECT_EQ(p.w().count<sushi>(), pieces + 1);  // the grab brought the next piece

  p.s.run(60);
  int moved = 0;
  for (size_t i = 0; i < refs.size(); ++i) {
    const sushi* q = p.w().get(refs[i]);
    if (!q || q->agarrado != 0) continue;
    // Pieces far enough from their belt's end travel the whole run.
    if (xs[i] == 64 || xs[i] == 96) {
      EXPECT_DOUBLE_EQ(q->x, xs[i] + 32) << i;
      ++moved;
    } else if (xs[i] == 136) {
      EXPECT_DOUBLE_EQ(q->x, xs[i] - 32) << i;
      ++moved;
    }
  }
  EXPECT_GE(moved, 6);
}

TEST(SushiBelts, AHopAtABeltEndLandsOnTheBeltBelow) {
  const struct {
    double x, y, below;
  } rows[] = {{138, 334, 390}, {94, 390, 446}, {138, 446, 502}, {94, 502, 557}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "from " << r.x << ", " << r.y);
    Play p;
    const auto ref = eng::World::ref(p.w().create<sushi>(r.x, r.y));
    bool left = false;
    for (int i = 0; i < 120; ++i) {
      p.s.run(1);
      left = left || p.w().get(ref)->y < r.y;
    }
    const sushi* q = p.w().get(ref);
    EXPECT_TRUE(left) << "it hopped";
    EXPECT_DOUBLE_EQ(q->y, r.below);
    EXPECT_DOUBLE_EQ(q->vspeed, 0);
    const bool right_belt = r.below == 446 || r.below == 557;
    if (right_belt) {
      EXPECT_NE(p.w().at_point<game::transportar_dcha>(q->x, q->y + 1), nullptr) << q->x;
    } else {
      EXPECT_NE(p.w().at_point<game::transportar_izda>(q->x, q->y + 1), nullptr) << q->x;
    }
  }
}

TEST(SushiBelts, ALandingSquashesAndSpringsBackToRest) {
  Play p;
  const auto ref = eng::World::ref(p.w().create<sushi>(100, 200));
  double tallest = 0;
  for (int i = 0; i < 200; ++i) {
    p.s.run(1);
    tallest = std::max(tallest, p.w().get(ref)->yscale);
  }
  const sushi* q = p.w().get(ref);
  EXPECT_GT(tallest, 1.5);  // stretched by the fall
  EXPECT_DOUBLE_EQ(q->y, 334);
  EXPECT_DOUBLE_EQ(q->depth, 1);  // in front of the belts once on them
  EXPECT_DOUBLE_EQ(q->yscale, 1);
  EXPECT_DOUBLE_EQ(q->xscale, 1);
  EXPECT_DOUBLE_EQ(q->inercia, 0);
}

TEST(SushiBookkeeping, LiveCountsStayRightOverALongScriptedRun) {
  Play p;
  p.c->set_timer(0, 1);
  eng::Random script;
  script.seed(7);
  int pairs = 0;
  for (long frame = 1; frame <= 6000; ++frame) {
    // Keep the session going with a steady stream of pieces.
    p.f->vida = 3;
    p.c->dificultad = 5;
    std::vector<sushi*> free;
    for (sushi* q : p.w().all<sushi>())
      if (q->agarrado == 0 && q->x < 168) free.push_back(q);
    if (frame % 90 == 0) {
      // Let a belt piece go over the tower, near its top, every other time two at once.
      const fantasma* t = p.top();
      const double x = std::clamp((t ? t->x : 228) + script.random_range(-7, 7), 190.0, 266.0);
      const size_t n = std::min<size_t>(frame % 180 == 0 ? 2 : 1, free.size());
      for (size_t i = 0; i < n; ++i) {
        free[i]->x = x;
        free[i]->y = 200;
        free[i]->agarrado = 2;
        free[i]->hspeed = free[i]->vspeed = 0;
      }
      pairs += n == 2;
    } else if (frame % 151 == 0 && !free.empty()) {
      // Or throw one off to the right.
      free[0]->x = 300;
      free[0]->y = 210;
      free[0]->hspeed = 2.5;
      free[0]->vspeed = 0;
    }
    p.s.run(1);
    expect_counts_match(p.w(), frame);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(pairs, 10);
  EXPECT_GT(p.c->cuenta, 30);
  // Nothing piles up: the belts keep carrying pieces down and off.
  EXPECT_LT(p.w().count<sushi>(), 30);
}

TEST(SushiEffects, TrailShowsTheKindBehindAFallingPiece) {
  const struct {
    int kind;
    const char* image;
    int frame;
  } rows[] = {{game::kRice, "spr_trail", 0},     {game::kSalmon, "spr_trail", 1},
              {game::kOctopus, "spr_trail", 4},  {game::kShrimp, "spr_trailgamba", 0},
              {game::kRoe, "spr_trail", 5},      {game::kAvocado, "spr_trail", 7}};
  Play p;
  double x = 170;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.kind);
    x += 30;  // apart, so each trail's nearest piece is its own
    sushi* q = p.w().create<sushi>(x, 100);
    q->set_kind(r.kind);
    q->vspeed = 1;
    q->angle = -20;
    p.s.run(1);
    const game::trail* t = p.w().nearest<game::trail>(q->x, q->y);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->sprite, game::spr(r.image));
    EXPECT_DOUBLE_EQ(t->frame, r.frame);
    EXPECT_DOUBLE_EQ(t->depth, q->depth + 2);
    EXPECT_DOUBLE_EQ(t->angle, -20);
    EXPECT_DOUBLE_EQ(q->angle, -19);  // a falling piece straightens by a degree a frame
  }
  // A trail lives 34 frames.
  const auto t = eng::World::ref(p.w().create<game::trail>(10, 10));
  p.s.run(33);
  EXPECT_NE(p.w().get(t), nullptr);
  p.s.run(1);
  EXPECT_EQ(p.w().get(t), nullptr);
}

template <class T>
int last_frame_shown(Play& p) {
  const auto r = eng::World::ref(p.w().create<T>(200, 300));
  int last = -1;
  for (int i = 0; i < 60 && p.w().get(r); ++i) {
    last = static_cast<int>(std::floor(p.w().get(r)->frame));
    p.s.run(1);
  }
  EXPECT_EQ(p.w().get(r), nullptr);
  return last;
}

TEST(SushiEffects, SparklesEndAfterTheirLastFrame) {
  Play p;
  EXPECT_EQ(last_frame_shown<game::efecto21>(p), 8);
  EXPECT_EQ(last_frame_shown<game::efecto2>(p), 10);
}

}  // namespace
