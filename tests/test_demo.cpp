// The window's demo: the built-in player plays until a person's press hands the game over;
// that press and the rest of its gesture are swallowed, the whole game restarts on the title,
// and nothing of the person's reaches the game before. Its mark (and a watched run's) is a list
// of its own in the picture's bottom-left corner, the same size on screen whatever the
// surface's.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/demo.hpp"
#include "app/screen_mark.hpp"
#include "game/core/globals.hpp"
#include "game/play/constructor.hpp"
#include "scenario.hpp"

namespace {

using Device = app::Demo::Device;
using Phase = app::Demo::Phase;

// A game on the title with a demo, stepped as the window steps it.
struct DemoRun {
  explicit DemoRun(bool playing) : demo(playing) {}
  test::Scenario s{false};
  app::Demo demo;
  void frames(long n) {
    for (long i = 0; i < n; ++i) {
      demo.before_frame(s.world(), s.session().input());
      s.run(1);
      demo.after_frame();
    }
  }
  bool admit(Device d, std::int64_t id, Phase p) {
    return demo.admit(s.world(), s.session().input(), d, id, p);
  }
  game::StagePhase inicio() { return s.find<game::constructor>()->inicio; }
};

TEST(Demo, APressHandsOverAndTheGameRestartsOnTheTitle) {
  for (const Device d : {Device::Key, Device::Mouse, Device::Finger, Device::Pad}) {
    SCOPED_TRACE(static_cast<int>(d));
    DemoRun r(true);
    for (long f = 0; f < 3000 && r.inicio() != game::StagePhase::Play; ++f) r.frames(1);
    ASSERT_EQ(r.inicio(), game::StagePhase::Play)
        << "the player took the game from the title into play";
    // Moves and releases of the person's never reach the game, nor stop the demo.
    EXPECT_FALSE(r.admit(d, 3, Phase::Move));
    EXPECT_FALSE(r.admit(d, 3, Phase::Release));
    EXPECT_TRUE(r.demo.playing());

    const int builds = r.s.world().build_count();
    EXPECT_FALSE(r.admit(d, 3, Phase::Press));
    EXPECT_FALSE(r.demo.playing());
    EXPECT_FALSE(r.admit(d, 3, Phase::Move));
    r.frames(1);
    EXPECT_EQ(r.s.world().build_count(), builds + 1);
    EXPECT_EQ(r.inicio(), game::StagePhase::Title);
    // The rest of the gesture is swallowed; then the person has the game to themselves.
    EXPECT_FALSE(r.admit(d, 3, Phase::Move));
    EXPECT_FALSE(r.admit(d, 3, Phase::Release));
    EXPECT_TRUE(r.admit(d, 3, Phase::Move));
    r.frames(600);
    EXPECT_EQ(r.inicio(), game::StagePhase::Title) << "nobody plays the title any more";
    EXPECT_FALSE(r.s.session().input().held(eng::kKeyUp));
    EXPECT_TRUE(r.admit(d, 3, Phase::Press));
    EXPECT_TRUE(r.admit(d, 3, Phase::Release));
  }
}

TEST(Demo, WhatIsPressedBeforeTheRestartIsSwallowedUntilLetGo) {
  DemoRun r(true);
  r.frames(5);
  EXPECT_FALSE(r.admit(Device::Key, 44, Phase::Press));  // hands over
  EXPECT_FALSE(r.admit(Device::Finger, 7, Phase::Press));
  EXPECT_FALSE(r.admit(Device::Mouse, 1, Phase::Press));
  r.frames(1);
  EXPECT_FALSE(r.admit(Device::Finger, 7, Phase::Move));
  EXPECT_TRUE(r.admit(Device::Finger, 8, Phase::Press)) << "another finger is new";
  EXPECT_FALSE(r.admit(Device::Mouse, 0, Phase::Move)) << "the mouse moves with its button held";
  EXPECT_FALSE(r.admit(Device::Mouse, 1, Phase::Release));
  EXPECT_TRUE(r.admit(Device::Mouse, 0, Phase::Move));
  EXPECT_FALSE(r.admit(Device::Finger, 7, Phase::Release));
  EXPECT_FALSE(r.admit(Device::Key, 44, Phase::Release));
  EXPECT_TRUE(r.admit(Device::Key, 44, Phase::Press));
}

TEST(Demo, WithoutItEverythingPassesAndNobodyPlays) {
  DemoRun r(false);
  for (const Phase p : {Phase::Move, Phase::Press, Phase::Release})
    EXPECT_TRUE(r.admit(Device::Key, 1, p));
  const int builds = r.s.world().build_count();
  r.frames(600);
  EXPECT_EQ(r.inicio(), game::StagePhase::Title);
  EXPECT_EQ(r.s.world().build_count(), builds);
}

// The rectangle of pixels the list changes on a black surface: x, y, w, h.
std::array<int, 4> drawn_box(const eng::DisplayList& list, int w, int h) {
  eng::Pixmap p(w, h);
  p.clear(0, 0, 0, 255);
  eng::rasterize(list, p);
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* px = p.at(x, y);
      if (px[0] + px[1] + px[2] == 0) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

TEST(ScreenMark, SameSizeOnScreenInTheBottomLeftCorner) {
  test::Scenario s(false);
  app::ScreenMark mark(s.session().canvas().sprites(), s.session().canvas().fonts());
  for (const auto kind : {app::ScreenMark::Kind::Demo, app::ScreenMark::Kind::Replay}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const auto english = drawn_box(mark.list(540, 960, 1, kind, false), 540, 960);
    EXPECT_GT(english[2], 100);
    EXPECT_NEAR(english[3], 26, 1);
    EXPECT_NEAR(english[0], 8, 1);
    EXPECT_NEAR(960 - (english[1] + english[3]), 8, 1);
    struct Case {
      int w, h;
      double ppp;
    };
    for (const Case c : {Case{1080, 1920, 1}, Case{600, 700, 1}, Case{1080, 1920, 2}, Case{270, 480, 0.5}}) {
      SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.ppp);
      const auto b = drawn_box(mark.list(c.w, c.h, c.ppp, kind, false), c.w, c.h);
      EXPECT_NEAR(b[2], english[2] * c.ppp, 2);
      EXPECT_NEAR(b[3], english[3] * c.ppp, 2);
      EXPECT_NEAR(b[0], 8 * c.ppp, 1);
      EXPECT_NEAR(c.h - (b[1] + b[3]), 8 * c.ppp, 1);
    }
    // Spanish says more (its accent within the pill); a picture too narrow for the mark gets a
    // smaller one that fits.
    const auto spanish = drawn_box(mark.list(540, 960, 1, kind, true), 540, 960);
    EXPECT_GT(spanish[2], english[2]);
    EXPECT_EQ(spanish[3], english[3]);
    const int narrow = english[2] / 2;
    const auto fitted = drawn_box(mark.list(narrow, 400, 1, kind, false), narrow, 400);
    EXPECT_LT(fitted[0] + fitted[2], narrow);
    EXPECT_LT(fitted[3], english[3]);
  }
}

}  // namespace
