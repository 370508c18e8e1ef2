// periods.hpp -- the periods a board is read over: all time, the week from Monday 00:00 UTC
// and the day from 00:00 UTC. A period is part of a score's key, so nothing is deleted at a
// reset; times are milliseconds since 1970 (UTC).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace svc {

enum class Period { All, Week, Day };

struct PeriodKey {
  Period period = Period::All;
  std::int64_t start_day = 0;  // days since 1970-01-01 of the period's first day (0 for all)

  // "all", "w2026-12-28" (the Monday), "d2027-01-04": the key stored with each score.
  std::string key() const;
  // When the period began and when the next one begins (0 and -1 for all time).
  std::int64_t starts_at() const;
  std::int64_t next_reset() const;
  bool operator==(const PeriodKey&) const = default;
};

std::optional<Period> period_from_name(std::string_view name);  // all, week, day
const char* period_name(Period p);

// The period of `p` that holds the moment `now`.
PeriodKey period_at(Period p, std::int64_t now);
// The period of `p` that starts on `date` (YYYY-MM-DD; a Monday for a week), or nothing.
std::optional<PeriodKey> period_starting(Period p, std::string_view date);

// Days since 1970 as YYYY-MM-DD, and back (nothing for a date that does not exist).
std::string day_text(std::int64_t day);
std::optional<std::int64_t> parse_day(std::string_view text);

// The days in a row up to `today` among `days` (days since 1970, the latest first, each once),
// or up to yesterday while today is not among them: a streak lives until a day goes by.
std::int64_t streak_of(const std::vector<std::int64_t>& days, std::int64_t today);

// A moment as ISO 8601 in UTC with milliseconds: 2027-01-04T20:29:47.123Z.
std::string time_text(std::int64_t ms);

// Now, in milliseconds since 1970.
std::int64_t now_ms();

}  // namespace svc
