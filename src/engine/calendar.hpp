// calendar.hpp -- days and moments as the game services write them: days since 1970 and their
// YYYY-MM-DD text, and ISO 8601 times in UTC with milliseconds ("2027-01-04T20:29:47.123Z").
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

inline constexpr std::int64_t kDayMs = 86'400'000;

// Days since 1970-01-01 of a civil date, and its YYYY-MM-DD text back.
std::int64_t days_from_civil(std::int64_t year, int month, int day);
std::string day_text(std::int64_t days);
// The days of a YYYY-MM-DD text of a date that exists, or nothing.
std::optional<std::int64_t> parse_day(std::string_view text);
// The Monday on or before a day (days since 1970).
std::int64_t monday_of(std::int64_t days);

// An ISO 8601 UTC time with milliseconds as ms since 1970, or nothing; and its day's text.
std::optional<std::int64_t> parse_time(std::string_view text);
std::string day_of_time(std::int64_t ms);

}  // namespace eng
