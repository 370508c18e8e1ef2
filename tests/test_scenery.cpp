// The scenery: the landscape's fog and hill layers sinking with the scroll, its fever
// silhouette, the crane cable's sag, the statue's sinking and animation, the bowl and the
// rising dragon, the smoke puff and the title lantern.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/canvas.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"
#include "game/stage/base.hpp"
#include "game/stage/bol.hpp"
#include "game/stage/cuerda.hpp"
#include "game/stage/dragon.hpp"
#include "game/stage/farol.hpp"
#include "game/stage/humo.hpp"
#include "game/stage/object33.hpp"
#include "game/stage/puntocuerda.hpp"
#include "scenario.hpp"

namespace {

using game::object33;

// The stage's object of a kind, placed where the stage places it if the stage has none.
template <class T>
T* on_stage(eng::World& w, double x, double y) {
  if (T* o = w.find<T>()) return o;
  return w.create<T>(x, y);
}

// A session in play with the scenery standing, the claw parked and nothing scrolling.
struct Scene {
  test::Scenario s;
  game::constructor* c = nullptr;
  object33* land = nullptr;

  Scene() {
    s.run(60);
    c = s.find<game::constructor>();
    s.find<game::gancho2>()->gancho = game::ClawState::Parked;
    land = on_stage<object33>(w(), 0, 222);
    s.run(1);
  }
  eng::World& w() { return s.world(); }
  const eng::DisplayList& drawn() { return w().canvas().frame(); }
  // Stage units per surface pixel, and the view's corner.
  double unit() { return w().display().view.w / w().canvas().surface_w(); }
};

bool drawn_from(const eng::QuadCmd& q, const eng::Sprite& s) {
  return std::find(s.frames.begin(), s.frames.end(), q.src) != s.frames.end();
}

// The quads of a display list drawn from the named sprite.
std::vector<eng::QuadCmd> quads_of(const eng::DisplayList& list, eng::World& w,
                                   std::string_view sprite) {
  const eng::Sprite& s = w.sprites().get(game::spr(sprite));
  std::vector<eng::QuadCmd> out;
  for (const eng::DrawCmd& cmd : list) {
    const auto* q = std::get_if<eng::QuadCmd>(&cmd);
    if (q && drawn_from(*q, s)) out.push_back(*q);
  }
  return out;
}

// The fog particles of the last frame, by system: their centres in stage units. The systems
// are told apart by their particles' drawn size (7, 5, 3 and 3) and opacity (system 4 0.3).
std::map<int, std::vector<eng::Vec2>> fog(Scene& sc) {
  struct Puff {
    double width, alpha;
    eng::Vec2 at;
  };
  std::vector<Puff> puffs;
  const eng::Rect& view = sc.w().display().view;
  for (const eng::DrawCmd& cmd : sc.drawn()) {
    const auto* q = std::get_if<eng::QuadCmd>(&cmd);
    if (!q || q->tint != eng::Color{227, 199, 159}) continue;
    const eng::Vec2 c = q->m.apply({q->sw / 2.0, q->sh / 2.0});
    puffs.push_back({q->sw * std::hypot(q->m.a, q->m.b), q->alpha,
                     {view.x + c.x * sc.unit(), view.y + c.y * sc.unit()}});
  }
  double widest = 0;
  for (const Puff& p : puffs) widest = std::max(widest, p.width);
  std::map<int, std::vector<eng::Vec2>> by_system;
  for (const Puff& p : puffs) {
    const double size = 7 * p.width / widest;
    const int system = size > 6 ? 2 : size > 4 ? 1 : p.alpha < 0.35 ? 4 : 3;
    by_system[system].push_back(p.at);
  }
  return by_system;
}

double mean_y(const std::vector<eng::Vec2>& v) {
  double sum = 0;
  for (const eng::Vec2& p : v) sum += p.y;
  return v.empty() ? 0 : sum / v.size();
}

TEST(Landscape, FogIsReleasedAtItsPlacesAndSinksWithTheScroll) {
  Scene sc;
  auto before = fog(sc);
  // Released at creation: three or four puffs a system, x relative to the system at 45, y at
  // random in the system's range below its height.
  const struct {
    int system, puffs;
    double y0, y1, rate;
  } rows[] = {{1, 3, 440, 460, 0.2}, {2, 3, 520, 550, 0.25}, {3, 3, 400, 420, 0.16},
              {4, 4, 400, 410, 0.12}};
  for (const auto& r : rows) {
    ASSERT_EQ(before[r.system].size(), static_cast<size_t>(r.puffs)) << r.system;
    for (const eng::Vec2& p : before[r.system]) {
      EXPECT_GE(p.y, r.y0 - 0.01) << r.system;
      EXPECT_LE(p.y, r.y1 + 0.01) << r.system;
    }
  }
  std::vector<double> xs;
  for (const eng::Vec2& p : before[4]) xs.push_back(p.x);
  std::sort(xs.begin(), xs.end());
  // (They drift right 0.03 a frame from there.)
  const double first4[] = {65, 155, 245, 365};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(xs[static_cast<size_t>(i)], first4[i] + 1.5, 1.5);

  // While the tower scrolls, diferencia counts the frames, and each system sinks at its rate.
  sc.c->bajar = 50;
  sc.s.run(40);
  EXPECT_DOUBLE_EQ(sc.land->diferencia, 40);
  sc.c->bajar = 0;
  sc.s.run(5);
  EXPECT_DOUBLE_EQ(sc.land->diferencia, 40);
  const auto after = fog(sc);
  for (const auto& r : rows) {
    EXPECT_NEAR(mean_y(after.at(r.system)) - mean_y(before[r.system]), r.rate * 40, 1e-6)
        << r.system;
  }
}

TEST(Landscape, ALayerStopsBeingDrawnOnceItHasSunkPastItsLimit) {
  // The last scroll at which each layer is drawn, and the first at which it is not.
  const struct {
    int layer;
    double shown, gone;
  } rows[] = {{5, 3349, 3350}, {4, 2474, 2475}, {3, 1868, 1869}, {2, 1449, 1450}, {1, 1187, 1188}};
  Scene sc;
  for (const auto& r : rows) {
    for (const double d : {r.shown, r.gone}) {
      sc.land->diferencia = d;
      sc.s.run(1);
      for (const char piece : {'a', 'b', 'i', 'd'}) {
        const std::string name = "spr_fondo" + std::to_string(r.layer) + piece;
        EXPECT_EQ(quads_of(sc.drawn(), sc.w(), name).size(), d == r.shown ? 1u : 0u)
            << name << " at " << d;
      }
    }
  }
}

TEST(Landscape, FogOfASunkenLayerIsDestroyedAtTheNextRelease) {
  Scene sc;
  const eng::Particles& p = sc.w().particles();
  // Layer 2 stands at 675 once 0.2 d reaches 290: systems 1 and 2 go, 3 and 4 get a puff.
  sc.land->diferencia = 1450;
  const int three = p.particle_count(sc.land->niebla[2]);
  sc.land->timer[0] = 1;
  sc.s.run(1);
  EXPECT_EQ(sc.land->niebla[0], -1);
  EXPECT_EQ(sc.land->niebla[1], -1);
  EXPECT_EQ(p.particle_count(sc.land->niebla[2]), three + 1);
  EXPECT_EQ(sc.land->timer[0], 3000);

  // With every layer gone, the last systems go and the release clock stops.
  sc.land->diferencia = 2475;
  sc.land->timer[0] = 1;
  sc.s.run(1);
  for (const int id : sc.land->niebla) EXPECT_FALSE(p.system_exists(id));
  EXPECT_EQ(sc.land->timer[0], -1);
}

TEST(Landscape, FeverTurnsHillsBandsAndBambooIntoOneSilhouette) {
  Scene sc;
  eng::Canvas& cv = sc.w().canvas();
  game::gancho2* claw = sc.s.find<game::gancho2>();
  const eng::Color silhouette{52, 65, 76};
  for (const game::ClawState state : {game::ClawState::Parked, game::ClawState::Fever}) {
    claw->gancho = state;
    cv.begin_frame(sc.w().display().view, cv.surface_w(), cv.surface_h());
    sc.land->on_draw();
    const eng::DisplayList list = cv.end_frame();
    const bool fever = state == game::ClawState::Fever;
    EXPECT_FALSE(quads_of(list, sc.w(), "spr_fondo1a").empty());
    EXPECT_FALSE(quads_of(list, sc.w(), "spr_bambu2").empty());
    for (const eng::DrawCmd& cmd : list) {
      if (const auto* q = std::get_if<eng::QuadCmd>(&cmd)) {
        EXPECT_EQ(q->flat, fever);
        if (fever) {
          EXPECT_EQ(q->tint, silhouette);
        }
      } else if (const auto* band = std::get_if<eng::PolyCmd>(&cmd)) {
        EXPECT_EQ(band->color == silhouette, fever);
      }
    }
  }
}

TEST(Landscape, BambooShowsItsTitleLookThenFadesIntoItsPlayLook) {
  Scene sc;
  const eng::Sprite& back = sc.w().sprites().get(game::spr("spr_bambu1"));
  // (y, opacity of the play look over the title look: -1 when the title look is not drawn).
  const struct {
    double y, play_alpha;
  } rows[] = {{200, 0}, {222, 0}, {253.5, 0.5}, {285, -1}, {300, -1}};
  for (const auto& r : rows) {
    sc.land->y = r.y;
    sc.s.run(1);
    double title = 0, play = 0;
    for (const eng::QuadCmd& q : quads_of(sc.drawn(), sc.w(), "spr_bambu1")) {
      if (q.src == back.frames[0]) title += 1;
      if (q.src == back.frames[1]) play = q.alpha;
    }
    EXPECT_EQ(title, r.play_alpha < 0 ? 0 : 2) << r.y;
    EXPECT_NEAR(play, r.play_alpha < 0 ? 1 : r.play_alpha, 1e-6) << r.y;
  }
}

// --- the cable ---

struct Cable : Scene {
  game::gancho2* claw = nullptr;
  std::vector<game::puntocuerda*> points;
  Cable() {
    claw = s.find<game::gancho2>();
    on_stage<game::cuerda>(w(), 262, 166);
    s.run(1);
    points = w().all<game::puntocuerda>();
    std::sort(points.begin(), points.end(),
              [](const auto* a, const auto* b) { return a->orden < b->orden; });
  }
  // Holds the claw still at x (no bob) until the cable has settled.
  void claw_at(double x) {
    claw->x = x;
    claw->movi = 0;
    s.run(40);
  }
};

TEST(Cable, ElevenPointsStrungFromTheClawToTheJib) {
  Cable cb;
  ASSERT_EQ(cb.points.size(), 11u);
  EXPECT_EQ(cb.points.front()->ancla, 1);
  EXPECT_EQ(cb.points.back()->ancla, 2);
  cb.claw_at(150);
  EXPECT_NEAR(cb.points.front()->x, 160, 1e-9);  // the claw end rides 10 right of the claw
  EXPECT_NEAR(cb.s.find<game::cuerda>()->distancia, 102, 1e-9);
  // The hanging points spread evenly between the ends and hang symmetrically.
  const double fixed = cb.points.back()->x;
  for (int i = 1; i < 10; ++i) {
    EXPECT_NEAR(cb.points[static_cast<size_t>(i)]->x, 262 - 102 * (1 - i / 10.0), 1e-9) << i;
    EXPECT_NEAR(cb.points[static_cast<size_t>(i)]->y, cb.points[static_cast<size_t>(10 - i)]->y,
                1e-9)
        << i;
  }
  EXPECT_LT(cb.points.back()->y, cb.points[5]->y);
  EXPECT_NEAR(fixed, 262 - 3 * cb.claw->rot, 1e-9);
  // Each point draws its segment to a neighbour.
  const auto lines = std::count_if(cb.drawn().begin(), cb.drawn().end(), [](const auto& cmd) {
    const auto* p = std::get_if<eng::PolyCmd>(&cmd);
    return p && p->color == eng::Color{65, 72, 81} && p->n == 4;
  });
  EXPECT_EQ(lines, 11);
}

TEST(Cable, SagsMoreAsTheClawNearsTheFixedEnd) {
  Cable cb;
  double last = 0;
  for (const double x : {60.0, 120.0, 180.0, 252.0}) {
    cb.claw_at(x);
    const double sag = cb.points[5]->y;
    EXPECT_GT(sag, last + 10) << x;
    last = sag;
  }
}

// --- the statue, the bowl and the rising dragon ---

TEST(Statue, SinksWithTheTowerThenLeaves) {
  Scene sc;
  game::base* b = on_stage<game::base>(sc.w(), 205, 302);
  const double y0 = b->y;
  // The director spends the budget a unit a frame before the statue looks at it: of 12 units
  // the statue follows 11, exactly as the tower pieces do.
  sc.c->bajar = 12;
  sc.s.run(20);
  EXPECT_DOUBLE_EQ(sc.c->bajar, 0);
  EXPECT_DOUBLE_EQ(b->y, y0 + 11);

  sc.c->bajar = 5;
  b->y = 689;
  sc.s.run(1);
  EXPECT_TRUE(sc.w().exists<game::base>());
  sc.s.run(1);
  EXPECT_FALSE(sc.w().exists<game::base>());
}

TEST(Statue, BreathesOverAHundredAndTenFramesAndSwishesItsTailOverSixtySeven) {
  Scene sc;
  game::base* b = on_stage<game::base>(sc.w(), 205, 302);
  b->imagen = b->cola = 0;
  double top = 0, tail = 0, neck_rest = 0, neck_high = 0;
  for (int i = 1; i <= 110; ++i) {
    sc.s.run(1);
    top = std::max(top, b->imagen);
    tail = std::max(tail, b->cola);
    if (i == 67) {
      EXPECT_DOUBLE_EQ(b->cola, 0);
    }
    const auto neck = quads_of(sc.drawn(), sc.w(), "spr_cuello");
    ASSERT_EQ(neck.size(), 1u);
    if (i == 110) neck_rest = neck[0].m.ty * sc.unit();
    if (i == 55) neck_high = neck[0].m.ty * sc.unit();
  }
  EXPECT_DOUBLE_EQ(b->imagen, 0);
  EXPECT_LT(top, 44);
  EXPECT_LE(tail, 10.05);
  // The neck is raised most at the middle of the cycle.
  EXPECT_NEAR(neck_rest - neck_high, 22 / 3.6, 1e-6);
}

TEST(Statue, BowlHopsAndLandsAt302WithItsSoundAndTheStatueTakesItOver) {
  Scene sc;
  on_stage<game::base>(sc.w(), 205, 302);
  const game::bol* bowl = sc.w().create<game::bol>(204, 302);
  const eng::Ref<game::bol> ref = eng::World::ref(bowl);
  double highest = 302;
  int frames = 0;
  bool heard = false;
  while (sc.w().get(ref) && frames < 60) {
    highest = std::min(highest, bowl->y);
    EXPECT_LE(bowl->y, 302);
    sc.s.run(1);
    ++frames;
    const auto& snd = sc.s.session().sounds();
    heard = std::find(snd.begin(), snd.end(), "snd_bol2") != snd.end();
    if (heard) {
      EXPECT_FALSE(sc.w().get(ref));
    }
    // The bowl is drawn exactly once a frame: by itself in the air, then by the statue.
    EXPECT_EQ(quads_of(sc.drawn(), sc.w(), "spr_bol").size(), 1u) << frames;
  }
  EXPECT_TRUE(heard);
  EXPECT_LT(highest, 290);
  EXPECT_EQ(frames, 24);
}

TEST(Statue, RisingDragonLastsFortySixFramesAndHidesTheStatuesDragonMeanwhile) {
  Scene sc;
  on_stage<game::base>(sc.w(), 205, 302);
  sc.w().create<game::dragon>(-8, 240);
  for (int i = 1; i <= 46; ++i) {
    sc.s.run(1);
    const bool rising = sc.w().exists<game::dragon>();
    EXPECT_EQ(rising, i < 46) << i;
    EXPECT_EQ(quads_of(sc.drawn(), sc.w(), "spr_cabeza").size(), rising ? 0u : 1u) << i;
  }
}

// --- smoke and the title lantern ---

TEST(Smoke, PuffRisesSwaysAndFadesAwayAfter119Frames) {
  Scene sc;
  game::humo* h = sc.w().create<game::humo>(200, 300);
  const eng::Ref<game::humo> ref = eng::World::ref(h);
  double widest = 0;
  for (int i = 1; i < 119; ++i) {
    sc.s.run(1);
    ASSERT_TRUE(sc.w().get(ref)) << i;
    EXPECT_GE(h->hspeed, 0);
    EXPECT_LE(std::fabs(h->mover[0]), 0.41);
    widest = std::max(widest, h->xscale);
  }
  EXPECT_NEAR(h->y, 300 - 0.5 * 118, 1e-9);
  EXPECT_GT(widest, 1);  // it swelled from 0.3
  EXPECT_LT(h->xscale, widest);
  sc.s.run(1);
  EXPECT_FALSE(sc.w().get(ref));
}

TEST(Lantern, SwingsWithoutDyingDownAndPublishesTheViewAFrameAfterItAppears) {
  Scene sc;
  game::g.winx = game::g.winy = game::g.anchura = game::g.altura = -1;
  const game::farol* f = sc.w().create<game::farol>(197, 507);
  sc.s.run(1);
  const eng::Rect& v = sc.w().display().view;
  EXPECT_EQ(game::g.winx, v.x);
  EXPECT_EQ(game::g.winy, v.y);
  EXPECT_EQ(game::g.anchura, v.w);
  EXPECT_EQ(game::g.altura, v.h);
  double lo = 0, hi = 0, late = 0;
  for (int i = 0; i < 600; ++i) {
    sc.s.run(1);
    lo = std::min(lo, f->angle);
    hi = std::max(hi, f->angle);
    if (i >= 500) late = std::max(late, std::fabs(f->angle));
  }
  EXPECT_LT(lo, -3);
  EXPECT_GT(hi, 3);
  EXPECT_GT(late, 3);  // still swinging as wide
  EXPECT_LT(std::max(-lo, hi), 4);
}

}  // namespace
