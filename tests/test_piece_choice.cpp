// The choice of a new piece's kind: the fever, play and belt-fill rules.
#include <gtest/gtest.h>

#include <set>

#include "engine/world.hpp"
#include "game/play/constructor.hpp"
#include "game/play/elegir_sushi.hpp"
#include "game/play/fantasma.hpp"
#include "game/play/gancho2.hpp"
#include "game/play/sushi.hpp"
#include "scenario.hpp"

namespace {

using game::constructor;
using game::sushi;

// A session in play with its ten belt pieces, the claw parked.
struct Choice {
  test::Scenario s;
  constructor* c = nullptr;
  Choice() {
    s.run(80);
    c = s.find<constructor>();
    s.find<game::gancho2>()->gancho = game::ClawState::Parked;
  }
  eng::World& w() { return s.world(); }

  // The belt pieces made into `rice` rice pieces and the rest toppings of kind `topping`.
  void belts(int rice, int topping) {
    int n = 0;
    for (sushi* p : w().all<sushi>()) p->set_kind(n++ < rice ? game::kRice : topping);
  }
  // The kind a new piece at (x, y) gets; the piece is taken away again.
  int next(double x = 64, double y = 110) {
    sushi* p = w().create<sushi>(x, y);
    const int k = p->tipo;
    c->piezas[static_cast<size_t>(k)] -= 1;
    p->remove();
    return k;
  }
  // The kinds of many new pieces in the same situation.
  std::set<int> many(int n, double x = 64, double y = 110) {
    std::set<int> kinds;
    for (int i = 0; i < n; ++i) kinds.insert(next(x, y));
    return kinds;
  }
};

bool all_toppings(const std::set<int>& kinds) {
  return !kinds.empty() && *kinds.begin() >= game::kSalmon && *kinds.rbegin() <= game::kAvocado;
}

TEST(PieceChoice, PlayKeepsRiceAtAboutHalf) {
  const struct {
    int rice;
    bool rice_next;
  } rows[] = {{4, true}, {5, false}, {0, true}, {10, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.rice << " rice of 10");
    Choice ch;
    ASSERT_EQ(ch.w().count<sushi>(), 10);
    ch.belts(r.rice, game::kCrab);
    if (r.rice_next) {
      EXPECT_EQ(ch.next(), game::kRice);
    } else {
      const auto kinds = ch.many(30);
      EXPECT_TRUE(all_toppings(kinds));
      EXPECT_GT(kinds.size(), 3u);  // a random topping, not always the same
    }
  }
}

TEST(PieceChoice, PlayServesWhatTheOrderNeedsNext) {
  // Order 1-5-1-3; the belts hold five rice, so rice is not short.
  const struct {
    double pedido;
    int on_belts;  // the topping kind on the belts
    int served;    // 0: a random topping
  } rows[] = {
      {2, game::kCrab, game::kOctopus},  // no octopus about
      {2, game::kOctopus, 0},            // one is about already
      {3, game::kCrab, game::kTuna},     // rice next: the topping after it
      {3, game::kTuna, 0},
      {4, game::kCrab, game::kTuna},
      {4, game::kTuna, 0},
      {10, game::kCrab, 0},              // complete, waiting for its verdict
      {-3, game::kCrab, 0},              // broken
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "pedido " << r.pedido << " belts " << r.on_belts);
    Choice ch;
    ch.belts(5, r.on_belts);
    ch.c->comanda = game::Comanda::order("1513");
    ch.c->pedido = r.pedido;
    const auto kinds = ch.many(30);
    if (r.served) {
      EXPECT_EQ(kinds, std::set<int>{r.served});
    } else {
      EXPECT_TRUE(all_toppings(kinds));
      EXPECT_GT(kinds.size(), 3u);
    }
  }
}

TEST(PieceChoice, FeverAlternatesRiceAndToppings) {
  const struct {
    const char* why;
    int top;          // the tower top's kind
    int near_piece;   // a piece at (270, 192), 0 for none
    const char* ultimas;
    bool rice;
  } rows[] = {
      {"rice on top", game::kRice, 0, "22", false},
      {"rice just shot", game::kSalmon, game::kRice, "12", false},
      // The new shot, still kindless, is the piece nearest that point: it never counts as rice.
      {"two toppings placed last", game::kSalmon, 0, "22", true},
      {"a topping just shot, two toppings placed last", game::kSalmon, game::kSalmon, "22", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.why);
    Choice ch;
    game::fantasma* top = ch.w().create<game::fantasma>(228, 300);
    top->sprite = game::kind_sprite(r.top);
    if (r.near_piece) ch.w().create<sushi>(270, 192)->set_kind(r.near_piece);
    ch.c->ultimas = r.ultimas;
    ch.s.find<game::gancho2>()->gancho = game::ClawState::Fever;
    // The cannon shoots from just left of the muzzle point when no piece is there.
    const double shot_x = r.near_piece ? 230 : 268;
    const auto kinds = ch.many(20, shot_x, 199);
    if (r.rice) {
      EXPECT_EQ(kinds, std::set<int>{game::kRice});
    } else {
      EXPECT_TRUE(all_toppings(kinds));
    }
  }
}

TEST(PieceChoice, FeverOtherwiseShootsMostlyRice) {
  Choice ch;
  ch.w().create<game::fantasma>(228, 300)->sprite = game::kind_sprite(game::kSalmon);
  ch.c->ultimas = "21";
  ch.s.find<game::gancho2>()->gancho = game::ClawState::Fever;
  int rice = 0;
  const int n = 900;
  for (int i = 0; i < n; ++i) rice += ch.next(268, 199) == game::kRice;
  EXPECT_NEAR(static_cast<double>(rice) / n, 7.0 / 9, 0.05);
}

TEST(PieceChoice, BeltFillAlternatesByCount) {
  test::Scenario s;
  s.run(20);  // the quick-restart fill, one piece a frame
  const auto pieces = s.world().all<sushi>();
  ASSERT_EQ(pieces.size(), 10u);
  for (size_t i = 0; i < pieces.size(); ++i) {
    // The 1st, 3rd, 5th... live piece is rice.
    if (i % 2 == 0) {
      EXPECT_EQ(pieces[i]->tipo, game::kRice) << i;
    } else {
      EXPECT_NE(pieces[i]->tipo, game::kRice) << i;
    }
  }
}

}  // namespace
