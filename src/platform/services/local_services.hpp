// local_services.hpp -- the game services kept on this device: unlocked achievements and the
// best scores of each leaderboard live in a small INI file beside the save file.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/game_services.hpp"

namespace eng {

// The file is FOLDER/servicios.ini, written only by this class: anything else in it counts as
// damage, and a damaged file is replaced by an empty one when the service starts. Layout:
//   [achievements]
//   <id>=1                  one line per unlocked achievement, in unlock order
//   [leaderboards]
//   <board>=<score> ...     the best scores, best first, separated by spaces
// Every change is written at once, atomically. Sign-in succeeds at once and lasts for the run.
class LocalServices final : public GameServices {
 public:
  static constexpr int kKeptScores = 10;  // per leaderboard

  // `folder` is the save file's folder. available = false is the "off" service: nothing is
  // read or written and every call is a no-op (never signed in, no unlocks, no scores).
  LocalServices(const std::string& folder, bool available);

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
  std::vector<double> top_scores(const std::string& board, int n) const override;

 private:
  void load();
  std::string serialize() const;
  void save() const;

  std::string path_;
  bool available_;
  bool signed_in_ = false;
  Screen screen_ = Screen::None;
  std::vector<std::string> achievements_;
  std::map<std::string, std::vector<double>> boards_;
};

}  // namespace eng
