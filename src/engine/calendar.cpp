/*
 * Converts between day counts from 1970, date text and UTC millisecond times, using integer
 * arithmetic with no shared state. Parsing checks the fixed layout first, then the digits, then
 * the ranges. A date is accepted only if formatting its day count gives the same text back, so the
 * two directions must stay exact inverses.
 */
#include "engine/calendar.hpp"

#include <cstdio>

namespace eng {

namespace {

// Exactly `n` digits at `at`, as a number.
std::optional<int> digits_at(std::string_view t, std::size_t at, std::size_t n) {
  if (at + n > t.size()) return std::nullopt;
  int v = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    v = v * 10 + (t[i] - '0');
  }
  return v;
}

// Rounds down where plain division rounds towards zero, so moments before 1970 land on the right
// day: -1 ms gives day -1, not 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

// Howard Hinnant's civil calendar algorithms (proleptic Gregorian).
std::int64_t days_from_civil(std::int64_t y, int m, int d) {
  // Years are counted from March, which puts the leap day last: January and February belong to the
  // year before.
  y -= m <= 2;
  const std::int64_t era = floor_div(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

std::string day_text(std::int64_t days) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = floor_div(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months from March = 0: day 0 gives doy 306, so mp 10, which is January 1st.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp + (mp < 10 ? 3 : -9);
  const std::int64_t y = yoe + era * 400 + (m <= 2);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d", static_cast<long long>(y), static_cast<int>(m),
                static_cast<int>(d));
  return buf;
}

std::optional<std::int64_t> parse_day(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  const auto y = digits_at(t, 0, 4), m = digits_at(t, 5, 2), d = digits_at(t, 8, 2);
  if (!y || !m || !d || *m < 1 || *m > 12 || *d < 1) return std::nullopt;
  const std::int64_t days = days_from_civil(*y, *m, *d);
  // 2027-02-30 comes back as 2027-03-02 and is refused.
  if (day_text(days) != t) return std::nullopt;  // the 31st of a short month, and the like
  return days;
}

std::int64_t monday_of(std::int64_t days) {
  // Adding 7 keeps the remainder from going negative; day 0 steps back 3, to 1969-12-29.
  return days - ((days % 7 + 7 + 3) % 7);  // 1970-01-01 was a Thursday
}

std::optional<std::int64_t> parse_time(std::string_view t) {
  if (t.size() != 24 || t[10] != 'T' || t[13] != ':' || t[16] != ':' || t[19] != '.' || t[23] != 'Z') {
    return std::nullopt;
  }
  const auto day = parse_day(t.substr(0, 10));
  const auto h = digits_at(t, 11, 2), mi = digits_at(t, 14, 2), s = digits_at(t, 17, 2), ms = digits_at(t, 20, 3);
  // Second 60 is let through for leap seconds and counts as the next minute's second 0.
  if (!day || !h || !mi || !s || !ms || *h > 23 || *mi > 59 || *s > 60) return std::nullopt;
  return ((*day * 24 + *h) * 60 + *mi) * 60'000 + *s * 1000LL + *ms;
}

std::string day_of_time(std::int64_t ms) { return day_text(floor_div(ms, kDayMs)); }

}  // namespace eng
