/*
 * Works out board periods and dates in whole UTC days counted from 1970-01-01. period_at makes a
 * PeriodKey from a moment and period_starting from a typed date; both start a week on its Monday,
 * which key and next_reset take for granted. Only now_ms reads the clock, the other functions
 * being handed the moment or day they need.
 */
#include "services/periods.hpp"

#include <chrono>
#include <cstdio>

namespace svc {

namespace {
constexpr std::int64_t kDayMs = 86'400'000;

// Rounds down where the built-in division rounds towards zero: -1 ms over a day gives day -1, not
// day 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// The Monday on or before a day (1970-01-01 was a Thursday).
std::int64_t monday_of(std::int64_t day) { return day - (((day + 3) % 7) + 7) % 7; }
}  // namespace

// Scores are stored under this text, so another prefix or date form would no longer match those
// already saved.
std::string PeriodKey::key() const {
  switch (period) {
    case Period::All: return "all";
    case Period::Week: return "w" + day_text(start_day);
    case Period::Day: return "d" + day_text(start_day);
  }
  return "all";
}

std::int64_t PeriodKey::starts_at() const { return period == Period::All ? 0 : start_day * kDayMs; }

std::int64_t PeriodKey::next_reset() const {
  switch (period) {
    case Period::All: return -1;
    case Period::Week: return (start_day + 7) * kDayMs;
    case Period::Day: return (start_day + 1) * kDayMs;
  }
  return -1;
}

std::optional<Period> period_from_name(std::string_view name) {
  if (name == "all") return Period::All;
  if (name == "week") return Period::Week;
  if (name == "day") return Period::Day;
  return std::nullopt;
}

const char* period_name(Period p) {
  switch (p) {
    case Period::All: return "all";
    case Period::Week: return "week";
    case Period::Day: return "day";
  }
  return "all";
}

PeriodKey period_at(Period p, std::int64_t now) {
  const std::int64_t day = floor_div(now, kDayMs);
  switch (p) {
    case Period::All: return {Period::All, 0};
    // Day 7, a Thursday, gives (7 + 3) % 7 = 3 and so day 4, Monday 1970-01-05.
    case Period::Week: return {Period::Week, monday_of(day)};
    case Period::Day: return {Period::Day, day};
  }
  return {};
}

std::optional<PeriodKey> period_starting(Period p, std::string_view date) {
  // For all time the date is not even read.
  if (p == Period::All) return PeriodKey{};
  const auto day = parse_day(date);
  if (!day) return std::nullopt;
  // A date inside the week is refused, not moved back: 2027-01-04 passes and 2027-01-05 does not.
  if (p == Period::Week && monday_of(*day) != *day) return std::nullopt;
  return PeriodKey{p, *day};
}

std::string day_text(std::int64_t day) {
  using namespace std::chrono;
  const year_month_day ymd{sys_days{days{day}}};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return buf;
}

std::optional<std::int64_t> parse_day(std::string_view t) {
  // Fixing the length first keeps every index below in range; "2027-1-4" fails here.
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  int parts[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8}, lens[3] = {4, 2, 2};
  for (int k = 0; k < 3; ++k) {
    for (std::size_t i = starts[k]; i < starts[k] + lens[k]; ++i) {
      if (t[i] < '0' || t[i] > '9') return std::nullopt;
      parts[k] = parts[k] * 10 + (t[i] - '0');
    }
  }
  using namespace std::chrono;
  const year_month_day ymd{year{parts[0]}, month{static_cast<unsigned>(parts[1])},
                           day{static_cast<unsigned>(parts[2])}};
  // ok() knows the length of each month, so 2027-02-29 is refused and 2028-02-29 is taken.
  if (!ymd.ok() || parts[0] < 2000) return std::nullopt;
  return sys_days{ymd}.time_since_epoch().count();
}

std::int64_t streak_of(const std::vector<std::int64_t>& days, std::int64_t today) {
  std::int64_t n = 0;
  // With today 100, the days 99, 98, 96 make a streak of 2, while a latest day of 98 or 101 makes
  // 0. The test for empty must come first, as front() needs an element.
  if (days.empty() || days.front() < today - 1 || days.front() > today) return 0;
  while (n < static_cast<std::int64_t>(days.size()) && days[n] == days.front() - n) ++n;
  return n;
}

std::string time_text(std::int64_t ms) {
  // Rounding down keeps in_day from 0 to 86,399,999 even before 1970, so no field below turns
  // negative.
  const std::int64_t day = floor_div(ms, kDayMs);
  const std::int64_t in_day = ms - day * kDayMs;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%sT%02d:%02d:%02d.%03dZ", day_text(day).c_str(),
                static_cast<int>(in_day / 3'600'000), static_cast<int>(in_day / 60'000 % 60),
                static_cast<int>(in_day / 1000 % 60), static_cast<int>(in_day % 1000));
  return buf;
}

std::int64_t now_ms() {
  using namespace std::chrono;
  // This is the wall clock, which can step back when the system's time is set.
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace svc
