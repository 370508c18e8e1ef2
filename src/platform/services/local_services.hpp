// local_services.hpp -- the game services kept on this device: unlocked achievements and the
// best scores of each leaderboard, with the day each was posted, live in a small INI file
// beside the save file.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/game_services.hpp"

namespace eng {

// The file is FOLDER/servicios.ini, written only by this class: anything else in it counts as
// damage, and a damaged file is set aside as servicios.ini.damaged (nothing is thrown away) and
// replaced by what of it still reads when the service starts. A file that cannot be read (no
// permission, not a regular file, over 1 MB) is said once on the standard error and never
// written over: the service keeps the run's progress in memory. Layout:
//   [achievements]
//   <id>=1                  one line per unlocked achievement, in unlock order
//   [leaderboards]
//   <board>=<score>@<date> ...  the best scores, best first, separated by spaces; the date
//                           (YYYY-MM-DD) is left out where it is not known (older files)
// Every change is written at once, atomically; a write that fails is said once on the standard
// error, and the service goes on from what it holds (the next change writes it all again).
// Sign-in succeeds at once and lasts for the run. Its boards are the player's own best scores,
// today's and this week's by the local calendar; it knows no other player.
class LocalServices final : public GameServices {
 public:
  static constexpr int kKeptScores = 10;  // per leaderboard
  struct Score {
    double value = 0;
    std::string date;  // the day it was posted, YYYY-MM-DD, or empty when not known
  };

  // `folder` is the save file's folder. available = false is the "off" service: nothing is
  // read or written and every call is a no-op (never signed in, no unlocks, no scores).
  LocalServices(const std::string& folder, bool available);

  // Where the day of a post comes from (by default the local calendar), for tests.
  void set_today(std::function<std::string()> today) { today_ = std::move(today); }

  bool available() const override { return available_; }
  bool signed_in() const override { return signed_in_; }
  void sign_in() override;
  void report_achievement(const std::string& id) override;
  void post_score(const std::string& board, double value) override;
  void show_achievements() override;
  void show_leaderboards() override;

  Screen requested_screen() const override { return screen_; }
  void clear_requested_screen() override { screen_ = Screen::None; }
  bool unlocked(const std::string& id) const override;
  AchievementState achievement(const std::string& id) const override;
  Board board(const std::string& id, Period p) const override;

  // Up to n best scores posted to the board, best first (the earlier first among equals), and
  // their values alone.
  std::vector<Score> best_scores(const std::string& board, int n) const;
  std::vector<double> top_scores(const std::string& board, int n) const;

  // Whether the last write reached the file.
  bool saved() const { return saved_; }

 private:
  void load();
  std::string serialize() const;
  void save();

  std::string path_;
  bool available_;
  bool signed_in_ = false;
  bool saved_ = true;
  bool warned_ = false;
  bool kept_ = false;  // the file could not be read and is left as it is
  Screen screen_ = Screen::None;
  std::function<std::string()> today_;
  std::vector<std::string> achievements_;
  std::map<std::string, std::vector<Score>> boards_;
};

// Today's date in the local calendar, YYYY-MM-DD; and when a day (since 1970) begins there.
std::string local_date();
std::int64_t local_midnight_ms(std::int64_t days);

}  // namespace eng
