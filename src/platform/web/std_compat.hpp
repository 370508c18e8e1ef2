// std_compat.hpp -- what the browser compiler's C++ library (Emscripten 3.1's, libc++ 13) lacks
// of C++20 and the game uses, given to every file of the browser build: std::bit_cast, and
// std::from_chars and std::to_chars of a double.
#pragma once
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {
// The standard's pattern (strtod's, with no leading '+' or space; no exponent in the fixed
// format, no hexadecimal), converted by strtod in the "C" locale.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  const auto word = [&](const char* w) {
    const char* q = p;
    for (; *w && q != last; ++w, ++q) {
      if ((*q | 0x20) != *w) return static_cast<const char*>(nullptr);
    }
    return *w ? nullptr : q;
  };
  const char* end = nullptr;
  if (const char* q = word("infinity")) {
    end = q;
  } else if (const char* q2 = word("inf")) {
    end = q2;
  } else if (const char* q3 = word("nan")) {
    end = q3;
  } else {
    const char* q = p;
    int digits = 0;
    for (; q != last && *q >= '0' && *q <= '9'; ++q) ++digits;
    if (q != last && *q == '.') {
      for (++q; q != last && *q >= '0' && *q <= '9'; ++q) ++digits;
    }
    if (digits == 0) return {first, errc::invalid_argument};
    if (q != last && (*q | 0x20) == 'e' && fmt != chars_format::fixed) {
      const char* e = q + 1;
      if (e != last && (*e == '+' || *e == '-')) ++e;
      const char* d = e;
      for (; e != last && *e >= '0' && *e <= '9'; ++e) {
      }
      if (e != d) q = e;
    }
    end = q;
  }
  const string text(first, end);
  errno = 0;
  const double v = strtod(text.c_str(), nullptr);
  // Too large, or too small to be told from zero (a tiny value still reads, as a subnormal).
  if (errno == ERANGE && (v == 0 || v == HUGE_VAL || v == -HUGE_VAL))
    return {end, errc::result_out_of_range};
  value = v;
  return {end, errc()};
}

// The shortest text that reads back as the same double, in fixed or scientific notation,
// whichever is shorter (fixed on a tie), as printf writes them.
inline to_chars_result to_chars(char* first, char* last, double value) {
  char sci[32];
  int digits = 1;
  for (; digits < 17; ++digits) {
    snprintf(sci, sizeof sci, "%.*e", digits - 1, value);
    if (strtod(sci, nullptr) == value) break;
  }
  snprintf(sci, sizeof sci, "%.*e", digits - 1, value);
  const char* e = strchr(sci, 'e');
  const int exponent = e ? atoi(e + 1) : 0;
  const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
  const int fixed_len = snprintf(nullptr, 0, "%.*f", decimals, value);
  const int sci_len = static_cast<int>(strlen(sci));
  const int len = e && sci_len < fixed_len ? sci_len : fixed_len;
  if (len > last - first) return {last, errc::value_too_large};
  string text(static_cast<size_t>(len) + 1, '\0');
  if (len == fixed_len) {
    snprintf(text.data(), text.size(), "%.*f", decimals, value);
  } else {
    memcpy(text.data(), sci, static_cast<size_t>(len));
  }
  memcpy(first, text.data(), static_cast<size_t>(len));
  return {first + len, errc()};
}
}  // namespace std
#endif
