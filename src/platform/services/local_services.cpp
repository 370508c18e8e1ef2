#include "platform/services/local_services.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/atomic_file.hpp"
#include "engine/ini.hpp"

namespace eng {

namespace {

constexpr const char* kAchievements = "achievements";
constexpr const char* kBoards = "leaderboards";

// Space-separated numbers; a token that is not a finite number ends the list.
std::vector<double> parse_scores(const std::string& text) {
  std::vector<double> out;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    double v = 0;
    const auto [next, ec] = std::from_chars(p, end, v);
    if (ec != std::errc() || !std::isfinite(v)) break;
    out.push_back(v);
    p = next;
    while (p < end && *p == ' ') ++p;
  }
  return out;
}

std::string format_scores(const std::vector<double>& scores) {
  std::string out;
  for (double v : scores) {
    char buf[32];  // room for the shortest text of any double
    if (!out.empty()) out += ' ';
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
  }
  return out;
}

void keep_best(std::vector<double>& scores) {
  std::sort(scores.begin(), scores.end(), std::greater<>());
  if (scores.size() > LocalServices::kKeptScores) scores.resize(LocalServices::kKeptScores);
}

}  // namespace

LocalServices::LocalServices(const std::string& folder, bool available)
    : path_((std::filesystem::path(folder) / "servicios.ini").string()), available_(available) {
  if (available_) load();
}

void LocalServices::load() {
  remove_stale_temps(path_);
  const std::optional<std::string> text = read_file(path_);
  if (!text) return;

  const IniFile ini = IniFile::parse(*text);
  for (const std::string& id : ini.keys(kAchievements)) {
    if (ini.get(kAchievements, id) == "1") achievements_.push_back(id);
  }
  for (const std::string& board : ini.keys(kBoards)) {
    std::vector<double> scores = parse_scores(ini.get(kBoards, board).value_or(""));
    keep_best(scores);
    if (!scores.empty()) boards_[board] = std::move(scores);
  }
  // Whatever did not survive the reading unchanged is damage: start again from nothing.
  if (serialize() != *text) {
    achievements_.clear();
    boards_.clear();
    save();
  }
}

std::string LocalServices::serialize() const {
  IniFile ini;
  for (const std::string& id : achievements_) ini.set(kAchievements, id, "1");
  for (const auto& [board, scores] : boards_) ini.set(kBoards, board, format_scores(scores));
  return ini.serialize();
}

void LocalServices::save() const { write_file_atomic(path_, serialize()); }

void LocalServices::sign_in() { signed_in_ = available_; }

void LocalServices::report_achievement(const std::string& id) {
  if (!available_ || unlocked(id)) return;
  achievements_.push_back(id);
  save();
}

void LocalServices::post_score(const std::string& board, double value) {
  if (!available_ || !std::isfinite(value)) return;
  std::vector<double>& scores = boards_[board];
  scores.push_back(value);
  keep_best(scores);
  save();
}

void LocalServices::show_achievements() {
  if (available_) screen_ = Screen::Achievements;
}

void LocalServices::show_leaderboards() {
  if (available_) screen_ = Screen::Leaderboards;
}

bool LocalServices::unlocked(const std::string& id) const {
  return std::find(achievements_.begin(), achievements_.end(), id) != achievements_.end();
}

std::vector<double> LocalServices::top_scores(const std::string& board, int n) const {
  const auto it = boards_.find(board);
  if (it == boards_.end() || n <= 0) return {};
  const std::size_t count = std::min(static_cast<std::size_t>(n), it->second.size());
  return {it->second.begin(), it->second.begin() + static_cast<std::ptrdiff_t>(count)};
}

}  // namespace eng
