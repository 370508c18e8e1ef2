// boards.hpp -- what the server knows of the game: its two leaderboards (by the names operators
// and the API use, and by the game's configuration ids) and the daily challenge's board, its 20
// achievements, and the rule that bounds a level post by the player's play.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/periods.hpp"

namespace svc {

enum class Board { HighScore, Experience, Daily };
constexpr Board kBoards[] = {Board::HighScore, Board::Experience, Board::Daily};

const char* board_name(Board b);     // high-score, experience, daily
const char* board_game_id(Board b);  // board_points, board_level; nullptr for daily (not the game's)
// The periods a board is read over: all time, the week and the day; the daily challenge's
// board has one period a day.
std::vector<Period> periods_of(Board b);
// Whether the board's posts are runs, replayed before they rank (high-score, daily).
inline bool board_of_runs(Board b) { return b != Board::Experience; }
// A board by either name, or nothing.
std::optional<Board> board_from_name(std::string_view name);

constexpr int kAchievements = 20;
// achievement_1 .. achievement_20 and back (nothing for any other text).
std::string achievement_id(int n);
std::optional<int> achievement_from_id(std::string_view id);

// The largest value a post may carry: points and levels are whole numbers from 1 to this.
constexpr std::int64_t kMaxValue = 1'000'000'000;

// The highest absolute level that `points` of play can reach. A session of P points earns at
// most round(P x 5.5 x 2) experience (the cycle factor (55 - c) / 10 is at most 5.5, the
// achievements' multiplier at most 2), and a level takes 400 experience; so the levels of all
// of a player's sessions together stay within floor(11 x total points / 400).
std::int64_t max_level_for_points(std::int64_t points);

}  // namespace svc
