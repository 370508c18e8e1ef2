/*
 * Turns stored experience into levels, badges, bar heights and display text, and works out what a
 * session earns. The functions keep no state; most take the level from level_value, while
 * session_experience takes raw experience and converts it itself.
 */
#include "game/results/levels.hpp"

#include <cmath>
#include <cstdio>

namespace game {

namespace {
constexpr double kCycle = 50;
}  // namespace

double level_value(double nivel) { return nivel / kExpPerLevel; }

int absolute_level(double level) { return static_cast<int>(std::floor(level)); }

int shown_level(double level) {
  const int a = absolute_level(level);
  return a <= 0 ? 0 : (a - 1) % static_cast<int>(kCycle) + 1;
}

double cycle_position(double level) {
  if (level == 0) return 0;
  // Using ceil minus one keeps a cycle's last level at the top: 50 gives 50, while 50.5 gives 0.5.
  return level - kCycle * (std::ceil(level / kCycle) - 1);
}

double bar_fill(double level) { return (level - std::floor(level)) * kBarHeight; }

RankBadge rank_badge(double level) {
  RankBadge b;
  if (level < 51) return b;
  b.shown = true;
  // Level 51 gives 1 cycle and frame 0; level 151 gives 3 cycles and frame 2.
  const int cycles = static_cast<int>(std::floor((level - 1) / kCycle));
  if (level > 200) {
    b.frame = 3;
    b.number = cycles;
  } else {
    b.frame = cycles - 1;
  }
  return b;
}

double achievement_multiplier(double achievements) { return 1 + achievements / 20; }

std::string multiplier_text(double achievements) {
  const double m = achievement_multiplier(achievements);
  char buf[32];
  if (m == std::floor(m)) {
    std::snprintf(buf, sizeof buf, "x%.0f", m);
  } else {
    std::snprintf(buf, sizeof buf, "x%.2f", m);
  }
  return buf;
}

std::string whole_text(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

double session_experience(double cuenta, double nivel, double achievements) {
  const double c = cycle_position(level_value(nivel));
  // With 100 points, 10000 experience (level 25) and 10 achievements: 100 * 30 / 10 * 1.5 = 450.
  return std::round(cuenta * (55 - c) / 10 * achievement_multiplier(achievements));
}

}  // namespace game
