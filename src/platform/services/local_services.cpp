/*
 * Keeps achievements and best scores in memory and mirrors them to one INI file. The constructor
 * loads the file, and each new unlock or accepted score changes the lists and then rewrites the
 * file whole. Loading checks for damage by writing out what it read and comparing the text, so
 * parsing and formatting must stay exact inverses. When the file must not be touched, a flag turns
 * every later save into a no-op while the lists go on working in memory. Boards by day and week
 * are filtered from the same kept scores when asked for.
 */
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
#include "engine/calendar.hpp"
#include "engine/ini.hpp"
#include "engine/printable.hpp"

namespace eng {

namespace {

constexpr const char* kAchievements = "achievements";
constexpr const char* kBoards = "leaderboards";
constexpr std::size_t kDateLength = 10;  // YYYY-MM-DD

bool is_date(std::string_view d) { return parse_day(d).has_value(); }

// Space-separated scores, each a number with an optional "@date"; a token that is neither
// ends the list.
std::vector<LocalServices::Score> parse_scores(const std::string& text) {
  // "120@2024-05-03 95" gives two scores, the second without a date. "12x 9" gives only 12, as the
  // next round finds no number at "x" and stops.
  std::vector<LocalServices::Score> out;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    LocalServices::Score s;
    const auto [next, ec] = std::from_chars(p, end, s.value);
    if (ec != std::errc() || !std::isfinite(s.value)) break;
    p = next;
    if (p < end && *p == '@') {
      // The view is clipped to what is left of the text, so a date cut short at the end is not
      // read beyond it.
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

std::string format_scores(const std::vector<LocalServices::Score>& scores) {
  std::string out;
  for (const LocalServices::Score& s : scores) {
    char buf[32];  // room for the shortest text of any double
    if (!out.empty()) out += ' ';
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // which the comparison in load() needs.
    out.append(buf, std::to_chars(buf, buf + sizeof buf, s.value).ptr);
    if (!s.date.empty()) out += "@" + s.date;
  }
  return out;
}

void keep_best(std::vector<LocalServices::Score>& scores) {
  // The sort is stable and new scores are appended last, so the earlier stays first among equals;
  // a newcomer that only ties the tenth of a full list falls off.
  std::stable_sort(scores.begin(), scores.end(),
                   [](const LocalServices::Score& a, const LocalServices::Score& b) { return a.value > b.value; });
  if (scores.size() > LocalServices::kKeptScores) scores.resize(LocalServices::kKeptScores);
}

}  // namespace

std::int64_t local_midnight_ms(std::int64_t days) {
  const std::string d = day_text(days);
  std::tm t{};
  t.tm_year = std::stoi(d.substr(0, 4)) - 1900;
  t.tm_mon = std::stoi(d.substr(5, 2)) - 1;
  t.tm_mday = std::stoi(d.substr(8, 2));
  // Lets mktime work out whether daylight saving holds on that day, so the result is midnight by
  // the local clock.
  t.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&t)) * 1000;
}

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
  // No right to search the folder counts as leading nowhere; being refused the file itself does
  // not, and that file is then left alone.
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
    // Any other value is left out here, and so shows up as a difference in the comparison below.
    if (ini.get(kAchievements, id) == "1") achievements_.push_back(id);
  }
  for (const std::string& board : ini.keys(kBoards)) {
    std::vector<Score> scores = parse_scores(ini.get(kBoards, board).value_or(""));
    // A list out of order or over ten long is put right here, which also makes it differ from the
    // text and count as damage.
    keep_best(scores);
    if (!scores.empty()) boards_[board] = std::move(scores);
  }
  // Whatever did not survive the reading unchanged is damage: the file as it was is kept
  // aside for whoever wants to look, and what could be read is kept and written back.
  if (serialize() != text) {
    // A write that reports failure but did replace its target still left the copy in place, so
    // only one that did neither stops the repair. The original is overwritten by save() only after
    // this.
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
    // Keeps saved() honest: the change lives in memory only.
    saved_ = false;
    return;
  }
  saved_ = write_file_atomic(path_, serialize());
  // warned_ is never cleared, so a later failure stays silent even if writes worked in between.
  if (saved_ || warned_) return;
  warned_ = true;
  std::fprintf(stderr, "yatai-crane: cannot write %s; the game services keep this run's progress in memory\n",
               printable(path_).c_str());
}

void LocalServices::sign_in() { signed_in_ = available_; }

void LocalServices::report_achievement(const std::string& id) {
  // A repeated unlock ends here, which keeps each id once in the list and spares a write.
  if (!available_ || unlocked(id)) return;
  achievements_.push_back(id);
  save();
}

void LocalServices::post_score(const std::string& board, double value) {
  // Infinity or NaN would end the list when the file is read back, and NaN would also break the
  // ordering of the sort.
  if (!available_ || !std::isfinite(value)) return;
  std::vector<Score>& scores = boards_[board];
  std::string date = today_ ? today_() : std::string();
  // A malformed date is stored as none, because in the file it would cut off the scores after it.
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

std::vector<double> LocalServices::top_scores(const std::string& board, int n) const {
  std::vector<double> out;
  for (const Score& s : best_scores(board, n)) out.push_back(s.value);
  return out;
}

GameServices::AchievementState LocalServices::achievement(const std::string& id) const {
  AchievementState s;
  s.unlocked = unlocked(id);
  return s;
}

// Works only from the ten best scores kept, so one pushed out of them is missing from the day and
// week boards too.
GameServices::Board LocalServices::board(const std::string& id, Period p) const {
  Board b;
  const auto it = boards_.find(id);
  if (it == boards_.end()) return b;
  const std::optional<std::int64_t> today = parse_day(today_ ? today_() : std::string());
  // The first day that counts: for a week its Monday. On a Wednesday that is today - 2, and the
  // reset below falls on first + 7, five days ahead.
  const std::int64_t first = !today ? 0 : p == Period::Day ? *today : monday_of(*today);
  for (const Score& s : it->second) {
    if (p != Period::All) {
      const std::optional<std::int64_t> day = parse_day(s.date);
      // Undated scores, and those dated after today, count only towards the board of all time; if
      // today is unknown the other two stay empty.
      if (!today || !day || *day < first || *day > *today) continue;
    }
    // Ranks count only the scores let through: with 50 from last month and 40 and 30 from today,
    // the day's board ranks 40 first and 30 second. Equal scores get ranks of their own.
    ++b.ranked;
    if (b.top.size() < static_cast<std::size_t>(kKeptScores)) {
      b.top.push_back({b.ranked, {}, s.value, s.date, true, true});
    }
  }
  if (today && p != Period::All) b.next_reset_ms = local_midnight_ms(p == Period::Day ? *today + 1 : first + 7);
  return b;
}

std::vector<LocalServices::Score> LocalServices::best_scores(const std::string& board, int n) const {
  const auto it = boards_.find(board);
  // A negative n must be turned away before the cast below, which would make it a huge count.
  if (it == boards_.end() || n <= 0) return {};
  const std::size_t count = std::min(static_cast<std::size_t>(n), it->second.size());
  return {it->second.begin(), it->second.begin() + static_cast<std::ptrdiff_t>(count)};
}

}  // namespace eng
