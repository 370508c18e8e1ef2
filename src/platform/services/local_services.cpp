#include "platform/services/local_services.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/atomic_file.hpp"
#include "engine/ini.hpp"
#include "engine/printable.hpp"

namespace eng {

namespace {

constexpr const char* kAchievements = "achievements";
constexpr const char* kBoards = "leaderboards";
constexpr std::size_t kDateLength = 10;  // YYYY-MM-DD

bool is_date(std::string_view d) {
  if (d.size() != kDateLength || d[4] != '-' || d[7] != '-') return false;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (d[i] < '0' || d[i] > '9') return false;
  return true;
}

// Space-separated scores, each a number with an optional "@date"; a token that is neither
// ends the list.
std::vector<GameServices::Score> parse_scores(const std::string& text) {
  std::vector<GameServices::Score> out;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    GameServices::Score s;
    const auto [next, ec] = std::from_chars(p, end, s.value);
    if (ec != std::errc() || !std::isfinite(s.value)) break;
    p = next;
    if (p < end && *p == '@') {
      const std::string_view date(p + 1, std::min<std::size_t>(kDateLength, static_cast<std::size_t>(end - p - 1)));
      if (!is_date(date)) break;
      s.date = date;
      p += 1 + kDateLength;
    }
    out.push_back(std::move(s));
    while (p < end && *p == ' ') ++p;
  }
  return out;
}

std::string format_scores(const std::vector<GameServices::Score>& scores) {
  std::string out;
  for (const GameServices::Score& s : scores) {
    char buf[32];  // room for the shortest text of any double
    if (!out.empty()) out += ' ';
    out.append(buf, std::to_chars(buf, buf + sizeof buf, s.value).ptr);
    if (!s.date.empty()) out += "@" + s.date;
  }
  return out;
}

void keep_best(std::vector<GameServices::Score>& scores) {
  std::stable_sort(scores.begin(), scores.end(),
                   [](const GameServices::Score& a, const GameServices::Score& b) { return a.value > b.value; });
  if (scores.size() > LocalServices::kKeptScores) scores.resize(LocalServices::kKeptScores);
}

}  // namespace

std::string local_date() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  if (!localtime_r(&now, &t)) return {};
  char buf[32];
  const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d", &t);
  return is_date({buf, n}) ? std::string(buf, n) : std::string();
}

LocalServices::LocalServices(const std::string& folder, bool available)
    : path_((std::filesystem::path(folder) / "servicios.ini").string()),
      available_(available),
      today_(local_date) {
  if (available_) load();
}

void LocalServices::load() {
  remove_stale_temps(path_);
  const FileRead r = read_file_capped(path_, kMaxSmallFileBytes);
  // Where the path itself leads nowhere (no folder, a folder in the way, a loop of links) no file
  // can be written over anyway: each change tries, and says if it fails.
  const std::string folder = std::filesystem::path(path_).parent_path().string();
  const bool nowhere = r.error == ENOTDIR || r.error == EISDIR || r.error == ELOOP || r.error == ENAMETOOLONG ||
                       (r.error == EACCES && ::access(folder.c_str(), X_OK) != 0);
  if (r.status == ReadStatus::Missing || (r.status == ReadStatus::Unreadable && nowhere)) return;
  if (r.status != ReadStatus::Ok) {
    // Not ours, or not readable now: never written over.
    kept_ = warned_ = true;
    std::fprintf(stderr, "yatai-crane: %s; it is kept as it is, and the game services keep this run's progress in memory\n",
                 read_problem(path_, r, kMaxSmallFileBytes).c_str());
    return;
  }
  const std::string& text = r.bytes;
  const IniFile ini = IniFile::parse(text);
  for (const std::string& id : ini.keys(kAchievements)) {
    if (ini.get(kAchievements, id) == "1") achievements_.push_back(id);
  }
  for (const std::string& board : ini.keys(kBoards)) {
    std::vector<Score> scores = parse_scores(ini.get(kBoards, board).value_or(""));
    keep_best(scores);
    if (!scores.empty()) boards_[board] = std::move(scores);
  }
  // Whatever did not survive the reading unchanged is damage: the file as it was is kept
  // aside for whoever wants to look, and what could be read is kept and written back.
  if (serialize() != text) {
    if (const WriteResult w = write_file_atomic(path_ + ".damaged", text); !w && !w.replaced) {
      kept_ = warned_ = true;
      std::fprintf(stderr, "yatai-crane: %s is damaged and cannot be set aside (%s); it is kept as it is, and the game services keep this run's progress in memory\n",
                   printable(path_).c_str(), std::generic_category().message(w.error).c_str());
      return;
    }
    save();
  }
}

std::string LocalServices::serialize() const {
  IniFile ini;
  for (const std::string& id : achievements_) ini.set(kAchievements, id, "1");
  for (const auto& [board, scores] : boards_) ini.set(kBoards, board, format_scores(scores));
  return ini.serialize();
}

void LocalServices::save() {
  if (kept_) {
    saved_ = false;
    return;
  }
  saved_ = write_file_atomic(path_, serialize());
  if (saved_ || warned_) return;
  warned_ = true;
  std::fprintf(stderr, "yatai-crane: cannot write %s; the game services keep this run's progress in memory\n",
               printable(path_).c_str());
}

void LocalServices::sign_in() { signed_in_ = available_; }

void LocalServices::report_achievement(const std::string& id) {
  if (!available_ || unlocked(id)) return;
  achievements_.push_back(id);
  save();
}

void LocalServices::post_score(const std::string& board, double value) {
  if (!available_ || !std::isfinite(value)) return;
  std::vector<Score>& scores = boards_[board];
  std::string date = today_ ? today_() : std::string();
  scores.push_back({value, is_date(date) ? std::move(date) : std::string()});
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

std::vector<GameServices::Score> LocalServices::best_scores(const std::string& board, int n) const {
  const auto it = boards_.find(board);
  if (it == boards_.end() || n <= 0) return {};
  const std::size_t count = std::min(static_cast<std::size_t>(n), it->second.size());
  return {it->second.begin(), it->second.begin() + static_cast<std::ptrdiff_t>(count)};
}

}  // namespace eng
