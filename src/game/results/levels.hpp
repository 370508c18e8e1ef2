// levels.hpp -- the player's level: experience counted into levels of 400, the shown level
// cycling 1..50, the rank badge earned by every full cycle, the experience bar and what a
// session earns. Shared by the results screen and the profile page.
#pragma once
#include <string>

namespace game {

inline constexpr double kExpPerLevel = 400;
inline constexpr double kBarHeight = 140;  // the experience bar, full

// The level value L: the total experience over 400, a real number.
double level_value(double nivel);
// floor(L): what the achievements and the experience leaderboard count.
int absolute_level(double level);
// 0 below level 1, otherwise 1..50, starting again at 1 after 50, 100, 150...
int shown_level(double level);
// Where L stands in its cycle of 50, in (0, 50]; 0 only when L is 0.
double cycle_position(double level);
// The filled height of the experience bar: the fraction of the current level, times 140.
double bar_fill(double level);

// The rank badge over the medallion, one more for every finished cycle.
struct RankBadge {
  bool shown = false;  // from L 51
  int frame = 0;       // 0 bronze, 1 silver, 2 gold, 3 the numbered badge (above L 200)
  int number = 0;      // written on frame 3 only: the cycles finished
};
RankBadge rank_badge(double level);

// Each unlocked achievement adds 5 % to the experience a session earns.
double achievement_multiplier(double achievements);
// "x1", "x1.05", "x1.50", "x2": whole when whole, otherwise two decimals.
std::string multiplier_text(double achievements);
// A count or score as the screens write it: whole, no decimals.
std::string whole_text(double v);

// The experience a session earns: its points, weighed by the cycle position before it
// (about 5.5 a point at the start of a cycle, 0.5 near its top) and by the achievements;
// halves round away from zero.
double session_experience(double cuenta, double nivel, double achievements);

}  // namespace game
