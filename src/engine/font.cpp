#include "engine/font.hpp"

#include <cstdio>
#include <cstdlib>

namespace eng {

const Glyph* Font::glyph(char32_t c) const {
  const auto it = glyphs.find(c);
  return it == glyphs.end() ? nullptr : &it->second;
}

double Font::line_width(std::u32string_view line) const {
  double w = 0;
  for (char32_t c : line) {
    // A character the font lacks is not drawn, so it takes no room either.
    if (const Glyph* g = glyph(c)) w += g->advance;
  }
  return w;
}

int FontBank::add(Font f) {
  // A name registered again replaces the font under the same id, so ids stay valid.
  if (const int existing = find(f.name); existing >= 0) {
    fonts_[static_cast<size_t>(existing)] = std::move(f);
    return existing;
  }
  const int id = static_cast<int>(fonts_.size());
  by_name_.emplace(f.name, id);
  fonts_.push_back(std::move(f));
  return id;
}

int FontBank::find(std::string_view name) const {
  const auto it = by_name_.find(name);
  return it == by_name_.end() ? -1 : it->second;
}

int FontBank::id(std::string_view name) const {
  const int font = find(name);
  if (font < 0) {
    std::fprintf(stderr, "fonts: unknown font '%.*s'\n", static_cast<int>(name.size()),
                 name.data());
    std::abort();
  }
  return font;
}

std::u32string utf8_decode(std::string_view s) {
  constexpr char32_t kReplacement = 0xFFFD;
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    // Sequence length and the range its second byte must fall in; the narrowed ranges after
    // E0, ED, F0 and F4 reject overlong forms, surrogates and code points past U+10FFFF.
    int len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      len = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      len = 3;
      if (lead == 0xE0) lo = 0xA0;
      if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      len = 4;
      if (lead == 0xF0) lo = 0x90;
      if (lead == 0xF4) hi = 0x8F;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    char32_t cp = lead & (0x7F >> len);
    size_t j = i + 1;
    int got = 1;
    for (; got < len && j < s.size(); ++got, ++j) {
      const unsigned char b = static_cast<unsigned char>(s[j]);
      if (b < lo || b > hi) break;
      cp = (cp << 6) | (b & 0x3F);
      lo = 0x80;
      hi = 0xBF;
    }
    // A broken sequence becomes one replacement for the bytes that looked valid so far; the
    // byte that broke it starts afresh.
    out.push_back(got == len ? cp : kReplacement);
    i = j;
  }
  return out;
}

}  // namespace eng
