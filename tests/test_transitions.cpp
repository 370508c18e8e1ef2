// The start-of-game transitions: the belts' unfolding and its last picture, the intro pieces
// (landing heights, landing, hops, turning into sushi, the live counts) and their trails.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "engine/canvas.hpp"
#include "engine/display_list.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/frontend/sushitran.hpp"
#include "game/frontend/trailtran.hpp"
#include "game/frontend/trancintas.hpp"
#include "game/play/constructor.hpp"
#include "game/play/sushi.hpp"
#include "game/play/transportar_dcha.hpp"
#include "game/play/transportar_izda.hpp"
#include "scenario.hpp"

namespace {

using game::sushi;
using game::sushitran;
using game::trancintas;

// Hides or shows both kinds of belt at once. The unfolding test hides them first, so the belts can
// only be visible again at the end if the unfolding itself turned them on.
void show_belts(eng::World& w, bool on) {
  for (auto* b : w.all<game::transportar_dcha>()) b->visible = on;
  for (auto* b : w.all<game::transportar_izda>()) b->visible = on;
}

// One hidden belt of either kind is enough for false, so the unfolding test's frame check fails
// only if all belts are visible together. With no belts at all it returns true.
bool belts_visible(eng::World& w) {
  for (auto* b : w.all<game::transportar_dcha>())
    if (!b->visible) return false;
  for (auto* b : w.all<game::transportar_izda>())
    if (!b->visible) return false;
  return true;
}

// A drawing rendered over the play view, two surface pixels to a stage unit.
eng::Pixmap render(eng::World& w, const std::function<void(eng::Canvas&)>& draw) {
  eng::Canvas& c = w.canvas();
  // The view starts at stage point (45, 110), so stage x 96 falls on pixel column (96 - 45) * 2 =
  // 102.
  c.begin_frame({45, 110, 270, 480}, 540, 960);
  draw(c);
  // A fresh pixmap for each call keeps two renderings independent, so they can be compared byte by
  // byte.
  eng::Pixmap p(540, 960);
  eng::rasterize(c.frame(), p);
  return p;
}

TEST(Trancintas, WaitsFoldedThenUnfoldsIn17_23_15_19FramesWithTheBeltsHiddenUntilTheEnd) {
  test::Scenario s;
  eng::World& w = s.world();
  show_belts(w, false);
  trancintas* t = w.create<trancintas>(0, 0);
  EXPECT_EQ(t->depth, 80);
  // In modo 0 it only waits: ten frames change neither modo nor extra. It starts when modo is set
  // to 1 from outside, as the next step does.
  s.run(10);
  EXPECT_EQ(t->modo, 0);
  EXPECT_EQ(t->extra, 0);

  t->modo = 1;
  // The object goes away when it has finished, so the loop holds a ref, which resolves to null
  // from then on, and not the pointer.
  const auto ref = eng::World::ref(t);
  std::array<int, 5> frames{};
  int total = 0;
  while (w.get(ref) && total < 200) {
    // Read before the step, so a frame counts for the phase it began in, and the frame that
    // removes the object still counts for phase 4. Phase 0 gets none, since modo is already 1. The
    // value indexes five entries, so modo must stay within 0 to 4.
    const int phase = w.get(ref)->modo;
    s.run(1);
    ++frames[static_cast<size_t>(phase)];
    ++total;
    // The frame in which the object goes is left out, because the belts may show from that frame
    // on.
    if (w.get(ref)) {
      ASSERT_FALSE(belts_visible(w)) << "frame " << total;
    }
  }
  EXPECT_EQ(frames, (std::array<int, 5>{0, 17, 23, 15, 19}));
  EXPECT_EQ(total, 74);
  EXPECT_TRUE(belts_visible(w));
}

// The stage object draws the supports with draw_belt_supports in play: the unfolding must end
// on exactly the picture of the belts' head blocks over those supports.
TEST(Trancintas, LastPictureIsTheBeltsOverTheirSupportsInPlay) {
  test::Scenario s;
  eng::World& w = s.world();
  trancintas* t = w.create<trancintas>(0, 0);
  // Sets the end state by hand and draws without running a frame, so nothing else in the stage
  // moves between the two pictures.
  t->modo = 4;
  t->extra = 60;
  const eng::Pixmap unfolded = render(w, [&](eng::Canvas&) { t->on_draw(); });
  const eng::Pixmap play = render(w, [&](eng::Canvas& c) {
    // Supports first, belts after: what is drawn later covers what lies beneath, and the
    // comparison depends on that order.
    game::draw_belt_supports(c);
    for (auto* b : w.all<game::transportar_dcha>()) b->on_draw();
    for (auto* b : w.all<game::transportar_izda>()) b->on_draw();
  });
  int drawn = 0, differ = 0;
  // Four bytes a pixel with alpha last: i steps over the alpha bytes to count drawn pixels, and k
  // runs over all four channels of the same pixel.
  for (size_t i = 3; i < play.px.size(); i += 4) {
    drawn += play.px[i] > 0;
    for (size_t k = i - 3; k <= i; ++k) differ += unfolded.px[k] != play.px[k];
  }
  // Two blank pictures would also be equal, so at least a twentieth of the surface, 25920 pixels,
  // must be covered.
  EXPECT_GT(drawn, 540 * 960 / 20);
  EXPECT_EQ(differ, 0);
}

// --- intro pieces, in the title's stage (the director in inicio 1, no sushi about) ---

struct Title {
  // The members are initialised in this order: w and c refer into s, so s has to stay first.
  test::Scenario s{false};
  eng::World& w = s.world();
  game::constructor& c = *s.find<game::constructor>();

  // Every kind counted once for each intro piece and each sushi of it.
  void expect_counts(const char* when) {
    // Recounts from the world and compares with the director's tally. A piece turning into a sushi
    // must leave its kind's count unchanged, neither doubled nor dropped for a frame.
    for (int k = 1; k <= 9; ++k) {
      int live = 0;
      for (const sushitran* p : w.all<sushitran>()) live += p->tipo == k;
      for (const sushi* p : w.all<sushi>()) live += p->tipo == k;
      EXPECT_EQ(c.piezas[static_cast<size_t>(k)], live) << "kind " << k << ", " << when;
    }
  }
};

TEST(Sushitran, EachPairLandsOnTheNextBeltUpRiceAndToppingsByTurns) {
  Title t;
  const double want_posy[10] = {527, 527, 472, 472, 416, 416, 360, 360, 304, 304};
  for (int n = 1; n <= 10; ++n) {
    // All ten are made at one spot without running a frame, so only the order of creation can set
    // their heights and kinds apart.
    const sushitran* p = t.w.create<sushitran>(96, 100);
    EXPECT_EQ(p->posy, want_posy[n - 1]) << "piece " << n;
    EXPECT_EQ(p->tipo == game::kRice, n % 2 == 1) << "piece " << n;
    EXPECT_EQ(p->sprite, game::kind_sprite(p->tipo));
    // 23 / 3 is 7.67, rounded to 8.
    EXPECT_EQ(p->ancho, 8);  // a third of the piece's 23-unit box
  }
  t.expect_counts("after creation");
}

TEST(Sushitran, FallsPastTheUpperBeltsLandsSquashesAndBecomesASushiOfItsKind30FramesLater) {
  Title t;
  // A rice and a topping for the bottom belt, and one that misses every belt.
  const auto rice = eng::World::ref(t.w.create<sushitran>(96, 150));
  // The order of creation matters: the first piece is the rice and the second the topping, and
  // both are bound for the bottom belt.
  const auto topping = eng::World::ref(t.w.create<sushitran>(64, 130));
  const auto lost = eng::World::ref(t.w.create<sushitran>(20, 150));
  const int topping_kind = t.w.get(topping)->tipo;
  ASSERT_EQ(t.w.get(rice)->tipo, game::kRice);
  ASSERT_NE(topping_kind, game::kRice);

  int frame = 0, landed_at = 0, became_at = 0, trail_frames = 0;
  bool squashed = false, thud = false;
  // Runs until all three intro pieces are gone, including the lost one; 300 frames is the limit if
  // one never goes.
  while (t.w.exists<sushitran>() && frame < 300) {
    t.s.run(1);
    ++frame;
    t.expect_counts(("frame " + std::to_string(frame)).c_str());
    // Adds one for each frame with a trail about, however many trails there are.
    trail_frames += t.w.count<game::trailtran>() > 0;
    if (const sushitran* p = t.w.get(rice)) {
      if (landed_at) {
        EXPECT_EQ(p->y, 557) << "it rests on the bottom belt";
      }
      // landed_at is set further down, so this first applies in the frame after the landing, when
      // the squash shows.
      if (landed_at && frame == landed_at + 1) squashed = p->yscale < 1 && p->xscale > 1;
      // Both conditions are needed: passing through a height or having no speed is not yet a
      // landing. The resting line is 30 below posy, 527 + 30 = 557.
      if (!landed_at && p->vspeed == 0 && p->y == 557) {
        landed_at = frame;
        const auto& heard = t.s.session().sounds();
        thud = std::find(heard.begin(), heard.end(), "snd_choquepieza2") != heard.end();
      }
    } else if (!became_at) {
      // Keeps the first frame without the rice piece, as the loop may go on for the others.
      became_at = frame;
    }
  }
  ASSERT_GT(landed_at, 0);
  EXPECT_EQ(became_at - landed_at, 30);
  EXPECT_TRUE(squashed);
  EXPECT_TRUE(thud);
  EXPECT_GT(trail_frames, 10);
  EXPECT_FALSE(t.w.get(lost));

  const sushi* r = t.w.at_point<sushi>(96, 550);
  const sushi* k = t.w.at_point<sushi>(64, 550);
  ASSERT_TRUE(r && k);
  EXPECT_EQ(r->tipo, game::kRice);
  EXPECT_EQ(k->tipo, topping_kind);
  EXPECT_EQ(r->y, 557);
  EXPECT_EQ(t.w.count<sushi>(), 2);
}

TEST(Sushitran, HopsOffTheDownstreamEndOfItsBeltOnly) {
  const struct {
    const char* where;
    double x, posy, belt_y;
    int hop;  // 1 off the right end, -1 off the left, 0 none
  } cases[] = {
      {"right end of the right-running bottom belt", 138, 527, 557, 1},
      {"left end of the left-running belt above", 94, 472, 502, -1},
      {"middle of the bottom belt", 96, 527, 557, 0},
      {"upstream end of the left-running belt", 160, 472, 502, 0},
  };
  for (const auto& c : cases) {
    Title t;
    sushitran* p = t.w.create<sushitran>(c.x, c.posy - 40);
    // Creation gave this first piece the bottom belt's 527, so the height is overwritten to aim it
    // at the belt under test.
    p->posy = c.posy;
    for (int i = 0; i < 100 && !(p->y == c.belt_y && p->vspeed == 0); ++i) t.s.run(1);
    ASSERT_EQ(p->y, c.belt_y) << c.where;
    // The hop takes two frames after landing: voltear is set in the first, then cleared in the
    // second as the speeds are applied.
    t.s.run(1);
    EXPECT_EQ(p->voltear, c.hop) << c.where;
    t.s.run(1);
    EXPECT_EQ(p->voltear, 0) << c.where;
    if (c.hop == 0) {
      EXPECT_EQ(p->y, c.belt_y) << c.where;
      EXPECT_EQ(p->hspeed, 0) << c.where;
      continue;
    }
    EXPECT_DOUBLE_EQ(p->hspeed, 1.1 * c.hop) << c.where;
    EXPECT_EQ(p->vspeed, -2) << c.where;
    EXPECT_EQ(p->xscale, 0.4) << c.where;
    EXPECT_GT(p->yscale, 1.6) << c.where;
    // The first step of the hop is already taken: at -2 a frame, 557 becomes 555.
    EXPECT_EQ(p->y, c.belt_y - 2) << c.where;
  }
}

TEST(Sushitran, TutorialStepsChooseKindAndLandingHeight) {
  const int topping = -1;  // any of the eight
  const struct {
    game::TutorialStep step;
    double x;
    const char* order;  // the director's open order, or none
    int want_kind;
    double want_posy;  // 0: by the count (527 for the first piece)
  } cases[] = {
      {{game::tutorial::Step::MoveAndDrop, 0}, 64, nullptr, game::kRice, 304},
      {{game::tutorial::Step::Stack, -1},
       64,
       nullptr,
       game::kRice,
       0},  // as without a tutorial: the first piece is rice
      {{game::tutorial::Step::Stack, 0}, 96, nullptr, game::kRice, 500},
      {{game::tutorial::Step::Stack, 0}, 136, nullptr, topping, 500},
      {{game::tutorial::Step::Restock, 0}, 104, nullptr, game::kRice, 0},
      {{game::tutorial::Step::Restock, 0}, 64, nullptr, topping, 0},
      {{game::tutorial::Step::BuildOrder, 0}, 64, "15", game::kOctopus, 0},
      {{game::tutorial::Step::BuildOrder, 0}, 96, "15", game::kRice, 0},
  };
  for (const auto& c : cases) {
    Title t;
    // Opened before the choice is asked for, because BuildOrder picks from it: here x 64 gives the
    // octopus and x 96 the rice.
    if (c.order) t.c.comanda = game::Comanda::order(c.order);
    const sushitran* p = t.w.create<sushitran>(c.x, 100);
    // The piece supplies its position; the kind and height checked are those returned, not the
    // ones it got at creation.
    const game::IntroChoice got = game::intro_choice(t.w, *p, &c.step);
    const std::string what =
        "step " + std::to_string(static_cast<int>(c.step.tuto)) + " at x " + std::to_string(c.x);
    if (c.want_kind == topping) {
      EXPECT_GE(got.tipo, game::kSalmon) << what;
      EXPECT_LE(got.tipo, game::kAvocado) << what;
    } else {
      EXPECT_EQ(got.tipo, c.want_kind) << what;
    }
    // Each case has its own stage, so the piece is the first one there and a height left to the
    // count is 527.
    EXPECT_EQ(got.posy, c.want_posy == 0 ? 527 : c.want_posy) << what;
  }
}

// --- trails ---

TEST(Trailtran, TakesItsPiecesImageAndAngleBehindItAndFadesAwayIn34Frames) {
  const struct {
    int tipo;
    const char* image;
    int frame;
  } cases[] = {{game::kRice, "spr_trail", 0},       {game::kSalmon, "spr_trail", 1},
               {game::kOctopus, "spr_trail", 4},    {game::kShrimp, "spr_trailgamba", 0},
               {game::kRoe, "spr_trail", 5},        {game::kAvocado, "spr_trail", 7}};
  for (const auto& c : cases) {
    Title t;
    sushitran* p = t.w.create<sushitran>(20, 300);
    p->sprite = game::kind_sprite(c.tipo);
    p->tipo = c.tipo;
    p->angle = -12;
    // The trail copies its image and angle when it is made, so the piece's sprite, tipo and angle
    // must be set before this.
    game::trailtran* tr = t.w.create<game::trailtran>(p->x, p->y);
    EXPECT_EQ(tr->sprite, game::spr(c.image)) << c.tipo;
    EXPECT_EQ(tr->frame, c.frame) << c.tipo;
    EXPECT_EQ(tr->angle, -12) << c.tipo;
    EXPECT_EQ(tr->depth, 2) << c.tipo;
    // With its piece gone, the trail has to fade on its own.
    p->remove();

    const auto ref = eng::World::ref(tr);
    int life = 0;
    while (t.w.get(ref) && life < 100) {
      t.s.run(1);
      ++life;
    }
    EXPECT_EQ(life, 34) << c.tipo;
  }
}

}  // namespace
