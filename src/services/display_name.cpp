/*
 * Decodes UTF-8 strictly and applies the display name rules on top. clean_display_name turns the
 * text into code points that remember their byte offsets, trims spaces at both ends, checks length
 * and characters, then cuts the kept bytes out of the input unchanged. valid_utf8 uses the same
 * decoder and drops the code points.
 */
#include "services/display_name.hpp"

#include <cstdint>
#include <vector>

namespace svc {

namespace {

// Decodes the code point at s[i], moving i past it; -1 for a malformed sequence.
std::int32_t next_code_point(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  int len = 0;
  // min is the smallest code point that needs the sequence's length. The bytes C0 AF decode to
  // 0x2F, below 0x80, and are refused as overlong.
  std::int32_t cp = 0, min = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return -1;
  }
  if (i + len > s.size()) return -1;
  for (int k = 1; k < len; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return -1;
    // Each further byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  // i moves only on success, so a caller must stop at -1 or it would read the same byte forever.
  i += len;
  return cp;
}

bool is_space(std::int32_t c) {
  return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// Characters that do not print, or print other than where they stand: controls, format
// characters (direction marks, overrides and isolates, invisible joiners but the emoji one),
// separators of lines, private use and noncharacters.
bool unprintable(std::int32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  if (c == 0xAD || c == 0x61C || c == 0x180E) return true;
  if (c >= 0x200B && c <= 0x200F && c != 0x200D) return true;
  if (c >= 0x2028 && c <= 0x202E) return true;
  if (c >= 0x2060 && c <= 0x206F) return true;
  if (c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB)) return true;
  if (c >= 0xE000 && c <= 0xF8FF) return true;
  if (c >= 0xFDD0 && c <= 0xFDEF) return true;
  // The last two code points of each plane: 0x1FFFE and 0x1FFFF both give 0xFFFE under this mask.
  if ((c & 0xFFFE) == 0xFFFE) return true;
  if (c >= 0xE0000) return true;  // tags, variation selectors' supplement, private planes
  return false;
}

}  // namespace

bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (next_code_point(s, i) < 0) return false;
  }
  return true;
}

std::optional<std::string> clean_display_name(std::string_view typed, std::string* why) {
  const auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
  };
  // Counted in bytes before decoding, to bound the work. Sixteen characters take at most 64 bytes,
  // so the rest is room for spaces that get trimmed.
  if (typed.size() > 256) return fail("name is too long");
  struct Char {
    std::int32_t cp;
    std::size_t begin, end;
  };
  std::vector<Char> chars;
  for (std::size_t i = 0; i < typed.size();) {
    const std::size_t begin = i;
    const std::int32_t cp = next_code_point(typed, i);
    if (cp < 0) return fail("name is not valid UTF-8");
    chars.push_back({cp, begin, i});
  }
  std::size_t first = 0, last = chars.size();
  while (first < last && is_space(chars[first].cp)) ++first;
  while (last > first && is_space(chars[last - 1].cp)) --last;
  if (first == last) return fail("name is empty");
  // Counts code points after trimming, not bytes: an emoji joined from three code points counts as
  // three.
  if (last - first > kNameMaxChars) return fail("name is longer than 16 characters");
  for (std::size_t k = first; k < last; ++k) {
    if (unprintable(chars[k].cp)) return fail("name has a character that does not print");
  }
  // Spaces inside the name stay as typed.
  return std::string(typed.substr(chars[first].begin, chars[last - 1].end - chars[first].begin));
}

}  // namespace svc
