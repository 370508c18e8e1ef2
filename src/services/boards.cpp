/*
 * Small lookups for boards and achievements that keep no state. board_from_name inverts board_name
 * and board_game_id by trying each entry of kBoards, so a board missing from that array is not
 * found by any name.
 */
#include "services/boards.hpp"

#include <charconv>

namespace svc {

const char* board_name(Board b) {
  switch (b) {
    case Board::HighScore: return "high-score";
    case Board::Experience: return "experience";
    case Board::Daily: return "daily";
  }
  return "high-score";
}

const char* board_game_id(Board b) {
  switch (b) {
    case Board::HighScore: return "board_points";
    case Board::Experience: return "board_level";
    case Board::Daily: return nullptr;
  }
  return nullptr;
}

std::vector<Period> periods_of(Board b) {
  if (b == Board::Daily) return {Period::Day};
  return {Period::All, Period::Week, Period::Day};
}

std::optional<Board> board_from_name(std::string_view name) {
  for (const Board b : kBoards) {
    if (name == board_name(b) || (board_game_id(b) && name == board_game_id(b))) return b;
  }
  return std::nullopt;
}

std::string achievement_id(int n) { return "achievement_" + std::to_string(n); }

std::optional<int> achievement_from_id(std::string_view id) {
  constexpr std::string_view prefix = "achievement_";
  if (id.substr(0, prefix.size()) != prefix) return std::nullopt;
  const std::string_view digits = id.substr(prefix.size());
  // One spelling for each number: achievement_7 is read, achievement_07 and achievement_020 are
  // not.
  if (digits.empty() || digits.size() > 2 || digits[0] == '0') return std::nullopt;
  int n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size() || n < 1 || n > kAchievements) {
    return std::nullopt;
  }
  return n;
}

std::int64_t max_level_for_points(std::int64_t points) {
  if (points <= 0) return 0;
  // Whole 400s and the remainder are scaled apart, with the same floor: 1000 points give 2 x 11 +
  // 200 x 11 / 400 = 22 + 5 = 27.
  return points / 400 * 11 + points % 400 * 11 / 400;  // 11 x points / 400 without overflow
}

}  // namespace svc
