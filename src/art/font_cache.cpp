/*
 * Packs rendered fonts into one byte string and restores them, so that a caller holding the
 * matching key can reuse them. Both directions walk the same sequence: magic, key, font count,
 * then for each font its name, metrics, atlas size, coverage bytes and glyphs. No field carries a
 * tag, so any change to the order or width of a write needs the same change in the read. Decoding
 * returns either the full set or nullopt, never part of it.
 */
#include "art/font_cache.hpp"

#include <bit>
#include <memory>

namespace art {
namespace {

constexpr std::string_view kMagic = "YCFONTS1";

// Little-endian numbers, whatever the machine.
void put(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void put_double(std::string& out, double v) { put(out, std::bit_cast<std::uint64_t>(v), 8); }
void put_text(std::string& out, std::string_view s) {
  put(out, s.size(), 4);
  out.append(s);
}

// Reads a file front to back; any read past its end fails the whole file.
struct Reader {
  std::string_view in;
  bool ok = true;
  // The lowest byte comes first: 34 12 in hex reads as 0x1234. The unsigned cast keeps bytes of
  // 0x80 and above from sign-extending over the higher ones.
  std::uint64_t number(int bytes) {
    if (in.size() < static_cast<size_t>(bytes)) {
      ok = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint64_t{static_cast<unsigned char>(in[i])} << (8 * i);
    in.remove_prefix(static_cast<size_t>(bytes));
    return v;
  }
  // Yields 0 once anything has failed, so a bad count can't size an allocation or a loop before
  // the caller looks at ok.
  int count(int bytes, std::uint64_t most) {
    const std::uint64_t v = number(bytes);
    if (v > most) ok = false;
    return ok ? static_cast<int>(v) : 0;
  }
  double real() { return std::bit_cast<double>(number(8)); }
  std::string_view bytes(size_t n) {
    if (in.size() < n) {
      ok = false;
      return {};
    }
    const std::string_view s = in.substr(0, n);
    in.remove_prefix(n);
    return s;
  }
};

constexpr int kMaxFonts = 64, kMaxSide = 8192, kMaxGlyphs = 1 << 16, kMaxName = 256;

}  // namespace

void FontKey::add(std::string_view bytes) {
  for (const char c : bytes) {
    // The xor comes before the multiply, as in FNV-1a, so the key depends on the order in which
    // bytes are added.
    value ^= static_cast<unsigned char>(c);
    value *= 1099511628211ull;
  }
}

void FontKey::add(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  char b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<char>(bits >> (8 * i));
  add(std::string_view(b, 8));
}

std::string encode_fonts(const std::vector<eng::Font>& fonts, std::uint64_t key) {
  std::string out(kMagic);
  put(out, key, 8);
  put(out, fonts.size(), 4);
  for (const eng::Font& f : fonts) {
    put_text(out, f.name);
    for (double v : {f.size, f.ascent, f.line_height, f.density}) put_double(out, v);
    // A font without an atlas is stored as 0 by 0 with no coverage bytes.
    const int w = f.atlas ? f.atlas->w : 0, h = f.atlas ? f.atlas->h : 0;
    put(out, static_cast<std::uint64_t>(w), 4);
    put(out, static_cast<std::uint64_t>(h), 4);
    // The atlas is white coverage: one byte a texel (its alpha) says it all.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) out.push_back(static_cast<char>(f.atlas->at(x, y)[f.atlas->channels - 1]));
    put(out, f.glyphs.size(), 4);
    for (const auto& [c, g] : f.glyphs) {
      put(out, c, 4);
      for (int v : {g.ax, g.ay, g.aw, g.ah}) put(out, static_cast<std::uint32_t>(v), 4);
      for (double v : {g.off_x, g.off_y, g.advance}) put_double(out, v);
    }
  }
  return out;
}

std::optional<std::vector<eng::Font>> decode_fonts(std::string_view bytes, std::uint64_t key) {
  Reader r{bytes};
  if (r.bytes(kMagic.size()) != kMagic || r.number(8) != key) return std::nullopt;
  std::vector<eng::Font> fonts(static_cast<size_t>(r.count(4, kMaxFonts)));
  for (eng::Font& f : fonts) {
    f.name = std::string(r.bytes(static_cast<size_t>(r.count(4, kMaxName))));
    f.size = r.real();
    f.ascent = r.real();
    f.line_height = r.real();
    f.density = r.real();
    const int w = r.count(4, kMaxSide), h = r.count(4, kMaxSide);
    const std::string_view cover = r.bytes(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Checked before the pixmap is made, since a truncated file leaves cover shorter than w * h.
    if (!r.ok) return std::nullopt;
    if (w > 0 && h > 0) {
      f.atlas = std::make_shared<eng::Pixmap>(eng::Pixmap::coverage(w, h));
      f.atlas->px.assign(cover.begin(), cover.end());
      ++f.atlas->version;
    }
    const int glyphs = r.count(4, kMaxGlyphs);
    for (int i = 0; i < glyphs && r.ok; ++i) {
      const auto c = static_cast<char32_t>(r.number(4));
      eng::Glyph& g = f.glyphs[c];
      for (int* v : {&g.ax, &g.ay, &g.aw, &g.ah}) *v = static_cast<std::int32_t>(r.number(4));
      g.off_x = r.real();
      g.off_y = r.real();
      g.advance = r.real();
      // A rectangle outside the atlas would make the text read past it.
      if (g.ax < 0 || g.ay < 0 || g.aw < 0 || g.ah < 0 || g.aw > w - g.ax || g.ah > h - g.ay)
        r.ok = false;
    }
  }
  // Leftover bytes also reject the file: a valid one ends exactly after the last glyph.
  if (!r.ok || !r.in.empty()) return std::nullopt;
  return fonts;
}

}  // namespace art
