// When the window and the browser run game frames: fixed steps at any display rate, no
// catch-up after a stall, and the hit-stop held without waiting.
#include <gtest/gtest.h>

#include <cmath>

#include "app/frame_pacer.hpp"

namespace {

// Game frames run over `seconds` of a display at `hz`, with a small alternating jitter.
int steps_over(double hz, double seconds, double jitter_ms = 0) {
  app::FramePacer p;
  int steps = 0;
  const int frames = static_cast<int>(std::lround(hz * seconds));
  for (int i = 0; i < frames; ++i) {
    const double t = 1000.0 * i / hz + (i % 2 ? jitter_ms : -jitter_ms);
    const int n = p.due(t);
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 2);
    steps += n;
  }
  return steps;
}

TEST(FramePacer, SixtyStepsASecondAtEveryDisplayRate) {
  for (double hz : {30.0, 60.0, 75.0, 90.0, 120.0, 144.0, 240.0}) {
    EXPECT_NEAR(steps_over(hz, 10), 600, 2) << hz << " Hz";
  }
}

TEST(FramePacer, ASixtyHertzDisplayRunsOneStepEveryFrameDespiteJitter) {
  app::FramePacer p;
  for (int i = 0; i < 600; ++i) {
    const double t = 1000.0 * i / 60 + (i % 3 == 0 ? 0.6 : -0.4);
    ASSERT_EQ(p.due(t), 1) << "display frame " << i;
  }
}

TEST(FramePacer, AStallRunsOneFrameAndIsNotCaughtUp) {
  app::FramePacer p;
  EXPECT_EQ(p.due(0), 1);
  EXPECT_EQ(p.due(16.7), 1);
  EXPECT_EQ(p.due(16.7 + 500), 1);
  EXPECT_EQ(p.due(16.7 + 500 + 16.7), 1);
}

TEST(FramePacer, TheHitStopHoldsFramesWhileTheDisplayGoesOn) {
  app::FramePacer p;
  EXPECT_EQ(p.due(0), 1);
  p.hold(1, 70);
  EXPECT_NEAR(p.ms_until_due(1), 70, 1e-9);
  int held = 0;
  for (double t = 16.7; t < 71; t += 16.7) held += p.due(t);
  EXPECT_EQ(held, 0);
  EXPECT_EQ(p.due(71.2), 1);  // the next frame runs when the hold ends, not a step later
  EXPECT_EQ(p.due(71.2 + 16.7), 1);
}

TEST(FramePacer, RestartForgetsTheTimeAway) {
  app::FramePacer p;
  EXPECT_EQ(p.due(0), 1);
  p.restart(10000);
  EXPECT_EQ(p.due(10000 + 5), 0);
  EXPECT_EQ(p.due(10000 + 16.7), 1);
  EXPECT_GT(p.ms_until_due(10000 + 16.7), 10);
}

}  // namespace
