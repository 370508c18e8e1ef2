// Warnings and screen effects: the idle warning's marks, the two shakes, the zoom punch, the
// title's pull-back to the play framing and the fever bars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <variant>
#include <vector>

#include "engine/canvas.hpp"
#include "game/core/display_fit.hpp"
#include "game/core/globals.hpp"
#include "game/frontend/reinicio.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"
#include "game/stage/aviso.hpp"
#include "game/stage/fondo.hpp"
#include "game/stage/marcos.hpp"
#include "game/stage/screenshake.hpp"
#include "game/stage/screenshake2.hpp"
#include "game/stage/zoom.hpp"
#include "game/stage/zoomout.hpp"
#include "scenario.hpp"

namespace {

using game::aviso;
using game::g;

// Runs until the restart disc has shrunk away and play runs.
void begin_play(test::Scenario& s) {
  for (int i = 0; i < 300 && (s.find<game::constructor>()->inicio != game::StagePhase::Play ||
                              s.world().exists<game::reinicio>());
       ++i)
    s.run(1);
  ASSERT_EQ(s.find<game::constructor>()->inicio, game::StagePhase::Play);
  ASSERT_FALSE(s.world().exists<game::reinicio>());
}

eng::Rect home() { return {g.winx, g.winy, g.anchura, g.altura}; }

void expect_view(const eng::Rect& v, const eng::Rect& want, const char* when) {
  EXPECT_EQ(v.x, want.x) << when;
  EXPECT_EQ(v.y, want.y) << when;
  EXPECT_EQ(v.w, want.w) << when;
  EXPECT_EQ(v.h, want.h) << when;
}

// Draws one object alone, ten surface pixels to a stage unit, and returns what it drew.
const eng::DisplayList& draw_alone(test::Scenario& s, eng::Object& o) {
  eng::Canvas& c = s.world().canvas();
  c.begin_frame({0, 0, 360, 600}, 3600, 6000);
  o.on_draw();
  return c.frame();
}

// The centres of the discs an object drew, in stage units.
std::vector<double> disc_centres_x(const eng::DisplayList& list) {
  std::set<double> xs;
  for (const eng::DrawCmd& cmd : list)
    if (const auto* e = std::get_if<eng::EllipseCmd>(&cmd)) xs.insert(std::round(e->c.x) / 10);
  return {xs.begin(), xs.end()};
}

TEST(Aviso, MarksRiseWithEachIdleLossUpToThreeAndAPlacementClearsThem) {
  test::Scenario s;
  begin_play(s);
  eng::World& w = s.world();
  const struct {
    int level;
    std::vector<double> marks;
  } after_losses[] = {
      {1, {228}}, {2, {223, 233}}, {3, {218, 228, 238}}, {3, {218, 228, 238}}};

  aviso* a = w.create<aviso>(228, 250);
  for (const auto& row : after_losses) {
    s.run(1);
    ASSERT_TRUE(w.exists<aviso>());
    EXPECT_EQ(a->aviso, row.level);
    EXPECT_EQ(disc_centres_x(draw_alone(s, *a)), row.marks) << row.level;
    a->raise();  // the idle clock takes one more life
  }

  game::remove_warnings(w);  // a placement
  EXPECT_FALSE(w.exists<aviso>());
  s.run(1);
  a = w.create<aviso>(228, 235);
  EXPECT_EQ(a->aviso, 1);
  EXPECT_EQ(w.count<aviso>(), 1);
}

TEST(Aviso, PulsesBetweenAbout084And12EveryTwentyFourFrames) {
  test::Scenario s;
  begin_play(s);
  aviso* a = s.world().create<aviso>(228, 250);
  EXPECT_DOUBLE_EQ(a->xscale, 1.2);
  double lo = 2, hi = 0;
  for (int f = 1; f <= 48; ++f) {
    s.run(1);
    lo = std::min(lo, a->xscale);
    hi = std::max(hi, a->xscale);
    EXPECT_DOUBLE_EQ(a->yscale, a->xscale);
    if (f % 24 == 0) {
      EXPECT_NEAR(a->xscale, 1.2, 1e-9) << f;
    }
  }
  EXPECT_NEAR(lo, 0.84, 1e-9);
  EXPECT_NEAR(hi, 1.2, 1e-9);
}

TEST(Aviso, GoesAtOnceDuringARestartAndWhenFeverStarts) {
  test::Scenario s;
  ASSERT_TRUE(s.world().exists<game::reinicio>());  // the restart disc is still shrinking
  s.world().create<aviso>(228, 250);
  EXPECT_FALSE(s.world().exists<aviso>());

  begin_play(s);
  s.world().create<aviso>(228, 250);
  s.run(1);
  ASSERT_TRUE(s.world().exists<aviso>());
  game::constructor* c = s.find<game::constructor>();
  c->cuenta = c->cuentapiezas = 3;
  s.find<game::fondo>()->combo = 3;  // a full charge at rest: fever starts
  s.run(1);
  ASSERT_EQ(s.find<game::gancho2>()->gancho, game::ClawState::Fever);
  EXPECT_FALSE(s.world().exists<aviso>());
}

// Runs a shake of `Kind` to its end; every frame the view must stay within the jolt's reach
// of `base` (already clamped into the stage). Returns the frames it lasted.
template <class Kind>
int run_shake(test::Scenario& s, double amplitude, const eng::Rect& base, bool sideways) {
  eng::World& w = s.world();
  Kind* k = w.create<Kind>(0, 0);
  k->agitar = amplitude;
  const eng::Rect& v = w.display().view;
  double reach = amplitude, moved_x = 0, moved_y = 0;
  int frames = 0;
  while (w.exists<Kind>() && frames < 100) {
    s.run(1);
    ++frames;
    if (!w.exists<Kind>()) break;
    EXPECT_LT(std::fabs(v.x - base.x), sideways ? reach : 1e-12) << frames;
    EXPECT_LT(std::fabs(v.y - base.y), reach) << frames;
    moved_x = std::max(moved_x, std::fabs(v.x - base.x));
    moved_y = std::max(moved_y, std::fabs(v.y - base.y));
    reach *= 0.9;
  }
  EXPECT_GT(moved_y, amplitude / 4);
  if (sideways) {
    EXPECT_GT(moved_x, amplitude / 4);
  }
  return frames;
}

TEST(Shake, MistakeShakeStartlesTheShibaAndEndsOnTheHomeView) {
  test::Scenario s;
  begin_play(s);
  const eng::Rect h = home();
  game::fondo* f = s.find<game::fondo>();
  s.world().create<game::screenshake>(0, 0);
  s.run(1);
  EXPECT_EQ(f->shiba, 3);
  s.run(5);
  // A second loss while the first shake runs: the last one to end puts everything back.
  const int frames = run_shake<game::screenshake>(s, 20, h, true);
  EXPECT_EQ(frames, 44);
  expect_view(s.world().display().view, h, "after both shakes");
  EXPECT_EQ(f->shiba, 0);
}

TEST(Shake, SmallShakeMovesOnlyTheTopAndEndsOnWiny) {
  const struct {
    double amplitude;
    int frames;
  } rows[] = {{5, 31}, {10, 38}};  // 10 is the results screen's amplitude
  test::Scenario s;
  begin_play(s);
  const eng::Rect h = home();
  EXPECT_DOUBLE_EQ(s.world().create<game::screenshake2>(0, 0)->agitar, 5);
  s.run(40);
  for (const auto& r : rows) {
    EXPECT_EQ(run_shake<game::screenshake2>(s, r.amplitude, h, false), r.frames) << r.amplitude;
    expect_view(s.world().display().view, h, "after the small shake");
  }
}

TEST(Shake, BothShakesJoltAboutAHomeKeptInsideTheStage) {
  test::Scenario s;
  begin_play(s);
  eng::Rect& v = s.world().display().view;
  g.winx = v.x = 200;  // beyond half the stage's width
  g.winy = v.y = -30;  // above the stage's top
  EXPECT_EQ(run_shake<game::screenshake>(s, 20, {180, 0, v.w, v.h}, true), 44);
  EXPECT_EQ(v.x, 200);  // the end puts it back unclamped
  EXPECT_EQ(v.y, -30);
  run_shake<game::screenshake2>(s, 5, {200, 0, v.w, v.h}, false);
  EXPECT_EQ(v.x, 200);
  EXPECT_EQ(v.y, -30);
}

TEST(Zoom, PunchClosesInHoldsSpringsBackAndSnapsExactlyHome) {
  test::Scenario s;
  begin_play(s);
  eng::World& w = s.world();
  const eng::Rect h = home();
  const eng::Rect& v = w.display().view;
  w.create<game::zoom>(0, 0);
  std::vector<double> widths;
  for (int f = 1; f <= 21; ++f) {
    s.run(1);
    widths.push_back(v.w);
    EXPECT_NEAR(v.x + v.w / 2, h.x + h.w / 2, 1e-9) << f;  // about the centre
    EXPECT_NEAR(v.y + v.h / 2, h.y + h.h / 2, 1e-9) << f;
  }
  EXPECT_EQ(widths[10], h.w - 22);  // 11 frames in
  EXPECT_EQ(widths[11], h.w - 22);  // the hold
  EXPECT_EQ(widths[19], h.w - 6);   // opening out
  EXPECT_FALSE(w.exists<game::zoom>());
  expect_view(v, h, "after one punch");
}

TEST(Zoom, OverlappingPunchesStillEndExactlyHome) {
  const std::vector<int> starts[] = {{0, 5}, {0, 1, 2}, {0, 20}};
  test::Scenario s;
  begin_play(s);
  eng::World& w = s.world();
  // An odd home rectangle, as a wide display's framing gives.
  g.winx = 37.5;
  g.anchura = 285.25;
  w.display().view = home();
  for (const auto& row : starts) {
    for (int f = 0; f <= row.back(); ++f) {
      if (std::find(row.begin(), row.end(), f) != row.end()) w.create<game::zoom>(0, 0);
      s.run(1);
    }
    while (w.exists<game::zoom>()) s.run(1);
    expect_view(w.display().view, home(), "after overlapping punches");
  }
}

TEST(Zoomout, PullsBackFromTheTitleFramingToThePlayFramingIn45Frames) {
  const struct {
    int w, h;
  } displays[] = {{1080, 1920}, {600, 800}, {400, 800}};
  test::Scenario s;
  begin_play(s);
  eng::World& w = s.world();
  for (const auto& d : displays) {
    eng::Display title, play;
    title.display_w = play.display_w = d.w;
    title.display_h = play.display_h = d.h;
    game::fit_display(title, false);
    game::fit_display(play, true);
    w.display() = title;
    g.winx = title.view.x;
    g.winy = title.view.y;
    g.anchura = title.view.w;
    g.altura = title.view.h;

    game::zoomout* z = w.create<game::zoomout>(0, 0);
    const eng::Rect& v = w.display().view;
    for (int f = 1; f <= 44; ++f) {
      s.run(1);
      EXPECT_LT(v.w, play.view.w) << d.w << "x" << d.h << " frame " << f;
      EXPECT_NEAR(v.y + v.h, 590, 1e-9) << f;
      EXPECT_NEAR(v.h / v.w, title.view.h / title.view.w, 1e-12) << f;
    }
    s.run(1);
    expect_view(v, play.view, "at frame 45");
    s.run(10);  // it holds there
    expect_view(v, play.view, "while it stays");
    expect_view(home(), play.view, "the globals");
    z->remove();
    s.run(1);
  }
}

// Starts a real fever (a full charge at rest) on a port `port` wide and brings in the bars as
// the cannon does.
game::marcos* fever_with_bars(test::Scenario& s, double port = 270) {
  begin_play(s);
  s.world().display().port.w = port;
  game::constructor* c = s.find<game::constructor>();
  c->cuenta = c->cuentapiezas = 3;
  s.find<game::fondo>()->combo = 3;
  s.run(1);
  EXPECT_EQ(s.find<game::gancho2>()->gancho, game::ClawState::Fever);
  return s.world().create<game::marcos>(0, 0);
}

TEST(Marcos, BarsLeaveA170UnitOpeningAndPanTheView) {
  const struct {
    double port, bar;
  } rows[] = {{270, 50}, {360, 95}, {300, 65}};
  for (const auto& r : rows) {
    test::Scenario s;
    game::marcos* m = fever_with_bars(s, r.port);
    const eng::Rect& v = s.world().display().view;
    const double base = v.x;
    double widest = 0;
    for (int f = 1; f <= 60; ++f) {
      s.run(1);
      EXPECT_EQ(m->marcos, std::min(2.0 * f, r.bar)) << r.port << " frame " << f;
      widest = std::max(widest, v.x - base);
      EXPECT_EQ(g.winx, v.x);
    }
    EXPECT_EQ(widest, 48) << r.port;
    EXPECT_EQ(v.x, base + 48) << r.port;

    // Left bar from the view's left, right bar to its right, each kicked by the recoil.
    const double kick = 0.3 * s.find<game::gancho2>()->vspeed;
    double inner_left = -1e9, inner_right = 1e9;
    for (const eng::DrawCmd& cmd : draw_alone(s, *m)) {
      const auto& p = std::get<eng::PolyCmd>(cmd);
      double lo = 1e9, hi = -1e9;
      for (int i = 0; i < p.n; ++i) lo = std::min(lo, p.p[i].x), hi = std::max(hi, p.p[i].x);
      if (lo / 10 < g.winx) inner_left = hi / 10;
      if (hi / 10 > g.winx + g.anchura - 1) inner_right = lo / 10;
      EXPECT_EQ(p.color, eng::kBlack);
    }
    EXPECT_NEAR(inner_left, g.winx + r.bar + kick, 0.1) << r.port;
    EXPECT_NEAR(inner_right, g.winx + g.anchura - r.bar - kick, 0.1) << r.port;
  }
}

TEST(Marcos, BarsOpenWhenTheShotsAreSpentAndTheViewComesHome) {
  test::Scenario s;
  game::marcos* m = fever_with_bars(s);
  const double base = g.winx;
  game::gancho2* k = s.find<game::gancho2>();
  s.run(30);
  while (k->sobre > 0) {
    EXPECT_EQ(m->marcos, 50);
    s.run(1);
  }
  EXPECT_EQ(m->marcos, 48);  // the frame of the last shot already opens them
  for (int f = 1; f <= 23; ++f) {
    s.run(1);
    EXPECT_EQ(m->marcos, 48 - 2 * f) << f;
    EXPECT_EQ(s.world().display().view.x, base + m->marcos);
  }
  s.run(1);
  EXPECT_FALSE(s.world().exists<game::marcos>());
  EXPECT_EQ(s.world().display().view.x, base);
  EXPECT_EQ(g.winx, base);
}

}  // namespace
