// game_services.hpp -- the game-services client as the game sees it: sign-in, achievements,
// leaderboards, and the platform's screens (which a local stand-in asks the game to draw).
#pragma once
#include <string>
#include <vector>

namespace eng {

class GameServices {
 public:
  enum class Screen { None, Achievements, Leaderboards };
  struct Score {
    double value = 0;
    std::string date;  // the day it was posted, YYYY-MM-DD, or empty when not known
  };

  virtual ~GameServices() = default;

  virtual bool available() const = 0;
  virtual bool signed_in() const = 0;
  virtual void sign_in() = 0;
  // Unlocks the achievement (reports it 100 % complete); unlocking it again changes nothing.
  virtual void report_achievement(const std::string& id) = 0;
  virtual void post_score(const std::string& board, double value) = 0;
  virtual void show_achievements() = 0;
  virtual void show_leaderboards() = 0;

  // The screen a show_ call asked for and the game should draw, until cleared.
  virtual Screen requested_screen() const = 0;
  virtual void clear_requested_screen() = 0;
  virtual bool unlocked(const std::string& id) const = 0;
  // Up to n best scores posted to the board, best first (the earlier first among equals).
  virtual std::vector<Score> best_scores(const std::string& board, int n) const = 0;
  // Their values alone.
  std::vector<double> top_scores(const std::string& board, int n) const {
    std::vector<double> out;
    for (const Score& s : best_scores(board, n)) out.push_back(s.value);
    return out;
  }
};

}  // namespace eng
