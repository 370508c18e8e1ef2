// The orders: the countdown and the viewer, drawing up an order, the card and its touches, the
// timeout, the outlines' judgement, the reward and its achievements.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/random.hpp"
#include "game/core/globals.hpp"
#include "game/core/save_file.hpp"
#include "game/orders/comandafin.hpp"
#include "game/orders/contorno.hpp"
#include "game/orders/crear_comanda.hpp"
#include "game/orders/exc.hpp"
#include "game/play/constructor.hpp"
#include "game/play/fantasma.hpp"
#include "game/play/gancho2.hpp"
#include "game/play/sushi.hpp"
#include "game/stage/aviso.hpp"
#include "game/stage/fondo.hpp"
#include "game/stage/screenshake.hpp"
#include "game/stage/screenshake2.hpp"
#include "scenario.hpp"

namespace {

using game::constructor;
using game::exc;
using game::fantasma;
using game::fondo;
using game::sushi;

// Each call builds its own SaveFile, so it reads what has been stored rather than a copy held by
// the test. The default of 0 makes an achievement that was never written read the same as one not
// won.
double saved(const char* key) { return game::SaveFile().read("lgs", key, 0); }

// A session in play with nothing placed yet; the claw is parked so that a full charge never
// turns into fever.
struct Play {
  // Owns the world that c and f point into, so neither pointer may be used once the scenario is
  // gone.
  test::Scenario s;
  constructor* c = nullptr;
  fondo* f = nullptr;
  Play() {
    s.run(80);
    c = s.find<constructor>();
    f = s.find<fondo>();
    s.find<game::gancho2>()->gancho = game::ClawState::Parked;
  }
  eng::World& w() { return s.world(); }
  // Smaller y is higher on the screen, so the piece nearest to y 0 is the tower's uppermost one.
  // It is null while nothing has been placed, and drop() relies on that to choose its x.
  fantasma* top() { return w().nearest<fantasma>(180, 0); }

  // A piece of kind k let go over the tower top (or the base), falling straight; runs until
  // it has landed.
  void drop(int k) {
    // An empty tower has no piece to aim at, so the first one falls at x 228. Later ones take the
    // x of the current top, which keeps the tower straight however many are dropped.
    const double x = top() ? top()->x : 228;
    sushi* p = w().create<sushi>(x, 260);
    p->set_kind(k);
    p->agarrado = 2;
    p->hspeed = p->vspeed = 0;
    game::g.guide = x;
    // The falling piece leaves the world when it lands, so the loop watches a reference and never
    // touches p again. The 400 frames are a cap: a piece that never lands fails here. The ASSERT
    // ends only this helper, and the calling test carries on.
    const auto r = eng::World::ref(p);
    for (int i = 0; i < 400 && w().get(r); ++i) s.run(1);
    ASSERT_EQ(w().get(r), nullptr) << "the piece never landed";
  }
  // The tower's first piece, settled before any order is set up.
  void first_piece() {
    drop(game::kRice);
    s.run(2);
  }
  // An order falls due and its viewer appears.
  exc* due() {
    // Zero is the value the countdown ends on, so setting it skips the placements. The viewer
    // appears during the next frame; callers must check the result for null.
    c->comanda = 0;
    s.run(1);
    return s.find<exc>();
  }
  void touch(double x, double y, bool down) {
    // Each change of touch gets a frame of its own, so a press and the release after it are never
    // seen together.
    s.touch(x, y, down);
    s.run(1);
  }
  // The offsets 35 and 45 from the view's corner are the viewer's own position, which the first
  // order test checks.
  void touch_icon(bool down) { touch(game::g.winx + 35, game::g.winy + 45, down); }
  bool heard(const char* name) {
    const auto& snd = s.session().sounds();
    return std::find(snd.begin(), snd.end(), name) != snd.end();
  }
};

TEST(OrderCycle, FallsDueAfterFourCountedPlacementsAndItsViewerAnnouncesIt) {
  Play p;
  // The count starts at -4 and each counted placement brings it one nearer to zero, so four drops
  // make it due.
  EXPECT_TRUE(p.c->comanda == -4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(p.s.find<exc>()) << "placement " << i;
    p.f->combo = 0;  // a charged crane would hold the count
    p.drop(i % 2 == 0 ? game::kRice : game::kSalmon);
  }
  EXPECT_TRUE(p.c->comanda == 0);
  p.s.run(1);
  const exc* v = p.s.find<exc>();
  ASSERT_TRUE(v);
  EXPECT_DOUBLE_EQ(v->x, game::g.winx + 35);
  EXPECT_DOUBLE_EQ(v->y, game::g.winy + 45);
  EXPECT_DOUBLE_EQ(v->tiempo, 1800);
  // A new game has the lowest difficulty, where orders have two or three pieces and the timeout is
  // the longest one, 1800 frames.
  EXPECT_TRUE(v->comandasize == 2 || v->comandasize == 3);
  EXPECT_EQ(p.w().count<exc>(), 1);
  // The scroll drops, holds 90 frames and flies into the corner.
  int frames = 0;
  // The cap of 300 frames ends the loop if the scroll never lands, and the upper bound below then
  // fails.
  while (v->anuncio != exc::kLanded && frames < 300) {
    p.s.run(1);
    ++frames;
  }
  EXPECT_GT(frames, 110);
  EXPECT_LT(frames, 160);
  EXPECT_EQ(p.w().count<exc>(), 1) << "only one viewer at a time";
}

// --- drawing up ---

bool is_topping(char d) { return d >= '2' && d <= '9'; }

// Checks the rules that hold for every drawn order, whatever the seed, and tallies the third place
// to check the odds of its toppings.
TEST(OrderDrawing, OrdersKeepTheirShapeOverManySeeds) {
  eng::Random rng;
  std::map<char, int> third_toppings;
  for (int seed = 0; seed < 4000; ++seed) {
    rng.seed(static_cast<std::uint64_t>(seed));
    std::array<int, 10> piezas{};
    for (int k = 1; k <= 9; ++k) piezas[static_cast<size_t>(k)] = rng.irandom(3);
    // The other counts come from irandom(3) and stay below five, so omelette has no rival and the
    // second piece can be predicted. The lengths run through 2 to 7 as the seed grows.
    const int most = piezas[8] = 5;  // omelette is the most plentiful topping
    const int n = 2 + seed % 6;
    const std::string o = game::draw_up_order(rng, piezas, n);
    SCOPED_TRACE(o);
    ASSERT_EQ(static_cast<int>(o.size()), n);
    EXPECT_EQ(o[0], '1');
    EXPECT_EQ(o[1] - '0', 8) << "most " << most;
    EXPECT_EQ(o.find("11"), std::string::npos) << "rice on rice";
    for (size_t j = 0; j < o.size(); ++j) {
      EXPECT_TRUE(o[j] >= '1' && o[j] <= '9');
      const bool third_topping = j > 1 && is_topping(o[j]) && is_topping(o[j - 1]) &&
                                 is_topping(o[j - 2]);
      EXPECT_FALSE(third_topping);
    }
    // The second piece is always a topping here, so a topping in third place is the second in a
    // row, which is still allowed. Later places are left out because a third topping in a row is
    // barred there.
    if (n >= 3 && is_topping(o[2])) third_toppings[o[2]] += 1;
  }
  // A rounded draw from 2..9: the end kinds half as often as the middle ones.
  ASSERT_EQ(third_toppings.size(), 8u);
  // Rounding an even draw over 2 to 9 gives kind 3 the stretch from 2.5 to 3.5, one seventh of the
  // range, but kind 2 only 2 to 2.5, one fourteenth. Averaging three middle kinds steadies the
  // figure the ends are compared with.
  const double middle = (third_toppings['3'] + third_toppings['5'] + third_toppings['7']) / 3.0;
  for (const char end : {'2', '9'}) EXPECT_NEAR(third_toppings[end] / middle, 0.5, 0.15) << end;
}

TEST(OrderDrawing, WithNoToppingsAboutTheLaterKindsWinTheTieMoreOften) {
  eng::Random rng;
  rng.seed(7);
  // Index 1 is rice with six pieces and the other kinds are zero, so all eight toppings tie.
  const std::array<int, 10> only_rice{0, 6};
  std::map<int, int> second;
  const int runs = 4000;
  for (int i = 0; i < runs; ++i) second[game::draw_up_order(rng, only_rice, 2)[1] - '0'] += 1;
  EXPECT_EQ(second.count(1), 0u);
  // The shares fit a pass over the kinds in which a tied kind replaces the one held on an even
  // toss. Kind 9 comes last and wins half the time; kind 8 must win its toss and then survive 9's,
  // a quarter; kind 7 must survive two, an eighth.
  EXPECT_NEAR(second[9] / double(runs), 0.5, 0.04);
  EXPECT_NEAR(second[8] / double(runs), 0.25, 0.04);
  EXPECT_NEAR(second[7] / double(runs), 0.125, 0.03);
}

TEST(OrderDrawing, SizesFollowTheDifficulty) {
  const struct {
    double dificultad;
    // Maps each size that may occur to its probability; the shares of a row add up to 1, and a
    // size not listed must never be drawn.
    std::map<int, double> shares;
  } rows[] = {
      {0, {{2, 0.6}, {3, 0.4}}},
      {1, {{2, 0.2}, {3, 0.6}, {4, 0.2}}},
      {1.5, {{3, 0.4}, {4, 0.6}}},
      {2, {{4, 0.6}, {5, 0.4}}},
      {2.5, {{4, 0.2}, {5, 0.6}, {6, 0.2}}},
      {3, {{5, 0.4}, {6, 0.6}}},
      {3.5, {{6, 1}}},
      {4, {{6, 0.6}, {7, 0.4}}},
      {4.5, {{6, 0.4}, {7, 0.6}}},
      {5, {{7, 1}}},
  };
  eng::Random rng;
  rng.seed(3);
  const int runs = 3000;
  for (const auto& r : rows) {
    std::map<int, int> got;
    for (int i = 0; i < runs; ++i) got[game::order_size(rng, r.dificultad, false)] += 1;
    // Compared before the loop below, because got[size] would insert a size that was never drawn
    // and so hide that it was missing.
    EXPECT_EQ(got.size(), r.shares.size()) << r.dificultad;
    for (const auto& [size, share] : r.shares)
      EXPECT_NEAR(got[size] / double(runs), share, 0.04) << r.dificultad << " size " << size;
    EXPECT_EQ(game::order_size(rng, r.dificultad, true), 2) << "a tutorial order";
  }
}

TEST(OrderViewer, TimeoutShortensWithTheDifficulty) {
  const struct {
    double dificultad, frames;
  } rows[] = {{0, 1800}, {1, 1800}, {1.5, 1200}, {2, 900}, {3, 600}, {4.5, 400}, {5, 360}};
  // The rows follow 1800 divided by the difficulty, with difficulties under 1 counted as 1: 1800 /
  // 1.5 is 1200 and 1800 / 4.5 is 400.
  for (const auto& r : rows) EXPECT_DOUBLE_EQ(game::order_timeout(r.dificultad), r.frames);
}

// --- the card ---

TEST(OrderViewer, OpeningDrawsTheOrderAndAClosedCardRollsUpAndLeaves) {
  Play p;
  exc* due = p.due();
  ASSERT_TRUE(due);
  exc& v = *due;
  // The viewer is destroyed once its card has rolled up, so the end of the test asks this
  // reference and leaves v alone.
  const auto ref = eng::World::ref(&v);
  // A value well away from 2000 shows that opening the card really restarts the idle clock. The
  // notice created next is there to be removed by the same press.
  p.c->set_timer(2, 300);
  p.w().create<game::aviso>(228, 280);
  p.touch_icon(true);
  ASSERT_TRUE(p.c->comanda.active());
  EXPECT_EQ(p.c->comanda.length(), v.comandasize);
  EXPECT_EQ(p.c->comanda.text()[0], '1');
  EXPECT_DOUBLE_EQ(p.c->pedido, 1);
  EXPECT_EQ(p.c->timer[2], 2000) << "the idle clock starts again";
  EXPECT_FALSE(p.s.find<game::aviso>());
  EXPECT_EQ(p.s.find<game::gancho2>()->gancho, game::ClawState::AtCard);
  EXPECT_EQ(v.abrir, 1);
  // The values of pulsar seen in this test are 3 just after the icon is pressed, 2 when the close
  // button is ready and 1 while that button is held.
  EXPECT_EQ(v.pulsar, 3);
  EXPECT_TRUE(p.heard("snd_abrircom"));

  // Still held on the icon: the order is drawn up once; the card unrolls and arms its button.
  const std::string order = p.c->comanda.text();
  int frames = 0;
  while (!v.fully_open() && frames < 80) {
    p.s.run(1);
    ++frames;
  }
  EXPECT_GT(frames, 30);
  EXPECT_LT(frames, 60);
  EXPECT_EQ(p.c->comanda.text(), order);
  EXPECT_EQ(v.pulsar, 2);
  eng::Canvas& cv = p.s.session().canvas();
  ASSERT_TRUE(cv.image_exists(v.surf_comanda));
  EXPECT_DOUBLE_EQ(cv.image_w(v.surf_comanda), 80);
  // Each piece takes 32 of the height and 3 are added once, so a two-piece order gives 67 and a
  // three-piece one 99.
  EXPECT_DOUBLE_EQ(cv.image_h(v.surf_comanda), 32.0 * v.comandasize + 3);
  // The handle is copied because the viewer that holds it is gone by the time its release is
  // checked.
  const int card = v.surf_comanda;
  p.touch_icon(false);
  EXPECT_EQ(v.abrir, 1) << "letting go of the icon closes nothing";
  EXPECT_EQ(p.s.find<game::gancho2>()->gancho, game::ClawState::AtCard);

  // The close button: a press that slides off and is let go elsewhere closes nothing.
  const double by = 320 - v.card_length() / 2;
  p.touch(180, by, true);
  EXPECT_EQ(v.pulsar, 1);
  EXPECT_TRUE(p.heard("snd_click"));
  // Sliding off puts the button back to ready, so the release at y 420 finds nothing pressed and
  // the card stays open.
  p.s.session().touch_move(180, 420);
  p.s.run(1);
  EXPECT_EQ(v.pulsar, 2);
  p.touch(180, 420, false);
  EXPECT_EQ(v.abrir, 1);
  p.touch(180, by, true);
  EXPECT_TRUE(p.heard("snd_click")) << "pressed again";
  p.touch(180, by, false);
  EXPECT_EQ(v.abrir, 2);
  EXPECT_EQ(p.s.find<game::gancho2>()->gancho, game::ClawState::Ready) << "the claw is free again";
  EXPECT_TRUE(p.heard("snd_cerrarcom"));

  frames = 0;
  while (p.w().get(ref) && frames < 80) {
    p.s.run(1);
    ++frames;
  }
  EXPECT_FALSE(p.w().get(ref));
  EXPECT_GT(frames, 20);
  EXPECT_LT(frames, 50);
  EXPECT_FALSE(cv.image_exists(card)) << "the card's picture is released";
  EXPECT_EQ(p.c->comanda.text(), order) << "the order stays to be built";
}

TEST(OrderViewer, CloseButtonSitsHigherForLongerOrders) {
  for (const int n : {2, 7}) {
    Play p;
    exc* due = p.due();
  ASSERT_TRUE(due);
  exc& v = *due;
    // The size must be set before the icon is pressed, since opening draws the order with this
    // many pieces.
    v.comandasize = n;
    p.touch_icon(true);
    p.touch_icon(false);
    for (int i = 0; i < 80 && !v.fully_open(); ++i) p.s.run(1);
    // Five more pieces at 32 each make the card 160 longer, and the button moves up by half of
    // that, from 240 to 160.
    const double centre = n == 2 ? 240 : 160;
    p.touch(180, centre + 30, true);  // beside the button: nothing
    EXPECT_EQ(v.pulsar, 2) << n;
    p.touch(180, centre + 30, false);
    p.touch(180, centre, true);
    EXPECT_EQ(v.pulsar, 1) << n;
  }
}

// --- the timeout ---

TEST(OrderViewer, TimeoutCostsALifeOnlyWhileTheOrderIsStillDue) {
  const struct {
    bool opened;
    double combo;
    bool life_lost;
  } rows[] = {
      {false, 0, true},
      {false, 3, false},  // a charged crane holds the clock
      {true, 0, false},   // an opened order never times out
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "opened " << r.opened << " combo " << r.combo);
    Play p;
    exc* due = p.due();
  ASSERT_TRUE(due);
  exc& v = *due;
    const auto ref = eng::World::ref(&v);
    // Opening comes before the clock is shortened, so the order is no longer merely due when the
    // time would run out.
    if (r.opened) {
      p.touch_icon(true);
      p.touch_icon(false);
    }
    p.f->combo = r.combo;
    // A non-zero start lets the check below tell a reset from a value that was never touched.
    p.c->logromisc[3] = 4;
    // Three frames of clock against five frames of play: a running clock expires within the run,
    // and one that is held still reads at least 1 afterwards.
    v.set_timer(0, 3);
    p.s.run(5);
    EXPECT_DOUBLE_EQ(p.f->vida, r.life_lost ? 2 : 3);
    EXPECT_EQ(p.w().get(ref) == nullptr, r.life_lost);
    if (r.life_lost) {
      // A missed order brings a longer countdown, -5 or -6, than the -3 or -4 that follows a paid
      // one.
      EXPECT_TRUE(p.c->comanda == -5 || p.c->comanda == -6);
      EXPECT_TRUE(p.s.find<game::screenshake>());
      EXPECT_DOUBLE_EQ(p.f->combo, 0);
      EXPECT_DOUBLE_EQ(p.c->logromisc[3], 0);
    } else {
      EXPECT_GE(v.timer[0], 1) << "the clock stands";
    }
  }
}

// --- building the order ---

// Drops the order's pieces one after the other.
void build(Play& p, const std::string& kinds) {
  // Kinds are single digits, so subtracting '0' gives the kind. Each drop waits for its landing,
  // which keeps the pieces in the order's sequence.
  for (const char k : kinds) p.drop(k - '0');
}

TEST(OrderOutline, BuildingTheOrderPaysLTimesLMinusL) {
  const struct {
    std::string order;
    double extra;
  } rows[] = {{"12", 2}, {"1213", 12}, {"1213141", 42}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.order);
    Play p;
    p.first_piece();
    p.c->comanda = game::Comanda::order(r.order);
    // Read after the first piece has settled, so that piece's own point is not counted as part of
    // the order.
    const double before = p.c->cuenta, total = p.c->comandastotales;
    build(p, r.order);
    EXPECT_DOUBLE_EQ(p.c->pedido, 10);
    const double L = static_cast<double>(r.order.size());
    p.s.run(40);
    ASSERT_TRUE(p.s.find<game::comandafin>()) << "judged on the outline's 36th frame";
    EXPECT_EQ(p.s.find<game::comandafin>()->fin, 0);
    EXPECT_DOUBLE_EQ(p.s.find<game::comandafin>()->puntos, r.extra);
    EXPECT_TRUE(p.c->comanda.active()) << "paid 90 frames after the decision";
    EXPECT_FALSE(p.top()->visible) << "its judged outline draws the piece";
    // The decision falls near frame 36 and the payment 90 frames later, near 126; 40 and 90 frames
    // of running go just past it.
    p.s.run(90);
    EXPECT_EQ(p.w().count<game::contorno>(), 0);
    // Each piece gives one point as it lands and the reward comes on top: for "1213" that is 4 +
    // 12, or 16 in all.
    EXPECT_DOUBLE_EQ(p.c->cuenta, before + L + r.extra);
    EXPECT_DOUBLE_EQ(p.c->cuentacomandas, 1);
    EXPECT_DOUBLE_EQ(p.c->comandastotales, total + 1);
    EXPECT_TRUE(p.c->comanda == -3 || p.c->comanda == -4);
    EXPECT_DOUBLE_EQ(p.c->pedido, 1);
    for (const fantasma* t : p.w().all<fantasma>()) EXPECT_TRUE(t->visible);
  }
}

TEST(OrderOutline, AWrongKindBreaksTheOrderAtOnceWithoutALife) {
  Play p;
  p.first_piece();
  p.c->comanda = game::Comanda::order("151");
  p.drop(game::kSalmon);  // salmon where rice was wanted
  EXPECT_DOUBLE_EQ(p.c->pedido, -2);
  // Taken once the wrong piece has landed, so the later comparison shows that breaking the order
  // itself neither adds nor takes points.
  const double points = p.c->cuenta;
  for (int i = 0; i < 40 && !p.s.find<game::comandafin>(); ++i) p.s.run(1);
  ASSERT_TRUE(p.s.find<game::comandafin>());
  EXPECT_EQ(p.s.find<game::comandafin>()->fin, 1);
  EXPECT_TRUE(p.heard("snd_comandamal"));
  EXPECT_TRUE(p.c->comanda == -5 || p.c->comanda == -6) << "the next countdown starts at once";
  EXPECT_DOUBLE_EQ(p.c->pedido, 1);
  EXPECT_EQ(p.w().count<game::screenshake2>(), 1);
  EXPECT_DOUBLE_EQ(p.f->vida, 3);
  EXPECT_DOUBLE_EQ(p.c->cuenta, points);
  EXPECT_DOUBLE_EQ(p.c->cuentacomandas, 0);
  const game::contorno* o = p.s.find<game::contorno>();
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->judged());
  EXPECT_FALSE(p.top()->visible);
  p.s.run(100);
  EXPECT_EQ(p.w().count<game::contorno>(), 0);
  EXPECT_EQ(p.w().count<game::comandafin>(), 0) << "the display lives 98 frames";
  EXPECT_TRUE(p.top()->visible);
}

// --- achievements ---

TEST(OrderReward, AchievementsOfAFinishedOrder) {
  // Both counts are the values before payment, which raises each by one. In the third row 9
  // becomes the tenth lifetime order for lg8 and 2 the third of the session for lg10, while the
  // seven pieces give lg12. The fifth row reaches six in the session and expects no lg10.
  const struct {
    int length;
    double lifetime_before, session_before;
    std::vector<int> already, unlocked;
  } rows[] = {
      {2, 0, 0, {}, {7}},
      {5, 0, 0, {}, {11, 7}},
      {7, 9, 2, {7}, {12, 8, 10}},  // a 7-piece order is not one for lg11
      {3, 49, 0, {7, 8}, {9}},
      {6, 50, 5, {}, {11}},  // past fifty lifetime orders lg7..lg9 are not checked
      {7, 0, 0, {12}, {7}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "length " << r.length << " lifetime "
                                    << r.lifetime_before);
    Play p;
    {
      // The inner scope ends this SaveFile before pay_order runs, so the two are never open
      // together.
      game::SaveFile f;
      for (const int n : r.already) f.write("lgs", ("lg" + std::to_string(n)).c_str(), 1);
      // lg0 holds the number of achievements won, so it has to agree with the flags written above
      // for the total checked at the end to come out right.
      f.write("lgs", "lg0", static_cast<double>(r.already.size()));
    }
    p.c->comanda = game::Comanda::order(std::string("1") + std::string(r.length - 1, '2'));
    // Ten is what pedido reads once the last piece of an order is in place, so the order can be
    // paid without building it.
    p.c->pedido = 10;
    p.c->comandastotales = r.lifetime_before;
    p.c->cuentacomandas = r.session_before;
    game::pay_order(p.w());
    const std::set<int> expect(r.unlocked.begin(), r.unlocked.end());
    for (int n = 7; n <= 12; ++n) {
      const bool before = std::count(r.already.begin(), r.already.end(), n) > 0;
      // Every flag from lg7 to lg12 is checked, so an achievement unlocked by mistake fails as
      // surely as a missing one.
      EXPECT_EQ(saved(("lg" + std::to_string(n)).c_str()), before || expect.count(n) ? 1 : 0)
          << "lg" << n;
    }
    EXPECT_DOUBLE_EQ(saved("lg0"), static_cast<double>(r.already.size() + r.unlocked.size()));
    // This counter covers only what was won in this session, so the achievements saved beforehand
    // are left out of it.
    EXPECT_DOUBLE_EQ(p.c->logromisc[0], static_cast<double>(r.unlocked.size()));
  }
}

}  // namespace
