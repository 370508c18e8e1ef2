// The level arithmetic shared by the results screen and the profile page: the shown level,
// the cycle position, the bar, the rank badge, the multiplier and a session's experience.
#include <gtest/gtest.h>

#include "game/results/levels.hpp"

namespace {

using namespace game;

TEST(Levels, ShownLevelCyclePositionBarAndBadgeFollowTheLevelValue) {
  const struct {
    double level;
    int shown;
    double cycle, bar;
    bool badge;
    int frame, number;
  } rows[] = {
      {0, 0, 0, 0, false, 0, 0},         {0.5, 0, 0.5, 70, false, 0, 0},
      {25.3, 25, 25.3, 42, false, 0, 0}, {50, 50, 50, 0, false, 0, 0},
      {50.5, 50, 0.5, 70, false, 0, 0},  {51, 1, 1, 0, true, 0, 0},
      {73, 23, 23, 0, true, 0, 0},       {100, 50, 50, 0, true, 0, 0},
      {101, 1, 1, 0, true, 1, 0},        {123.45, 23, 23.45, 63, true, 1, 0},
      {151, 1, 1, 0, true, 2, 0},        {200, 50, 50, 0, true, 2, 0},
      {200.5, 50, 0.5, 70, true, 3, 3},  {250, 50, 50, 0, true, 3, 4},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.level);
    EXPECT_EQ(shown_level(r.level), r.shown);
    EXPECT_NEAR(cycle_position(r.level), r.cycle, 1e-9);
    EXPECT_NEAR(bar_fill(r.level), r.bar, 1e-9);
    const RankBadge b = rank_badge(r.level);
    EXPECT_EQ(b.shown, r.badge);
    if (!r.badge) continue;
    EXPECT_EQ(b.frame, r.frame);
    EXPECT_EQ(b.number, r.number);
  }
  EXPECT_DOUBLE_EQ(level_value(2000), 5);
  EXPECT_EQ(absolute_level(level_value(1999)), 4);
}

TEST(Levels, MultiplierIsWrittenWholeOrWithTwoDecimals) {
  const struct {
    double achievements;
    const char* text;
  } rows[] = {{0, "x1"}, {1, "x1.05"}, {3, "x1.15"}, {10, "x1.50"}, {20, "x2"}};
  for (const auto& r : rows) EXPECT_EQ(multiplier_text(r.achievements), r.text) << r.achievements;
}

TEST(Levels, SessionExperienceWeighsPointsByCyclePositionAndAchievements) {
  const struct {
    double cuenta, nivel, achievements, experience;
  } rows[] = {
      {120, 0, 0, 660},       // 5.5 a point at the start of a cycle
      {120, 0, 20, 1320},     // all twenty achievements double it
      {120, 19800, 0, 66},    // L 49.5: 0.55 a point near the top
      {100, 0, 5, 688},       // 687.5: a half rounds up
      {1, 20000, 0, 1},       // L 50 sits at the top of its cycle: 0.5 rounds up
      {0, 1234, 3, 0},
  };
  for (const auto& r : rows) {
    EXPECT_DOUBLE_EQ(session_experience(r.cuenta, r.nivel, r.achievements), r.experience)
        << r.cuenta << " points at " << r.nivel << " with " << r.achievements;
  }
}

}  // namespace
