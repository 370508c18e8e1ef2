#include "art/fonts.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "art/font_cache.hpp"
#include "engine/atomic_file.hpp"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace art {
namespace {

// Sizes run from ascent to descent (the line height: these fonts add no gap), in units, read
// off how each text is laid out:
// - fnt_miss: the points counter and the bands' titles; a title sits 6 units down a 40-unit
//   band, and at 35 its capitals fill the band with even margins.
// - fnt_resul: the results summary stacks its lines 12 units apart.
// - fnt_base: the credit lines are 15 apart and must fit the title view's 135 units.
// - fnt_1: the "+20" on the round order badge, about 32 units across.
struct Recipe {
  const char* name;
  const char* file;
  double size;
};
constexpr Recipe kRecipes[] = {
    {"fnt_miss", "BebasNeue-Regular.otf", 35},
    {"fnt_resul", "Dosis-Bold.otf", 12},
    {"fnt_base", "Dosis-SemiBold.otf", 10},
    {"fnt_1", "Comfortaa-Bold.ttf", 12},
};

// Printable ASCII, then the Latin-1 letters and the inverted marks Spanish needs.
std::vector<char32_t> charset() {
  std::vector<char32_t> cs;
  for (char32_t c = 32; c <= 126; ++c) cs.push_back(c);
  cs.push_back(0xA1);  // inverted exclamation mark
  cs.push_back(0xBF);  // inverted question mark
  for (char32_t c = 0xC0; c <= 0xFF; ++c) {
    if (c != 0xD7 && c != 0xF7) cs.push_back(c);  // the multiplication and division signs
  }
  return cs;
}

// Far above any font the game ships (the largest is 135 KB) and its baked atlases (3.5 MB).
constexpr std::size_t kMaxFontBytes = 16 << 20, kMaxBakedBytes = 64 << 20;

// A font file's bytes; empty when it is missing, unreadable, not a regular file or too large.
std::vector<unsigned char> read_file(const std::string& path) {
  const eng::FileRead r = eng::read_file_capped(path, kMaxFontBytes);
  return {r.bytes.begin(), r.bytes.end()};
}

// stb_truetype trusts the file's table offsets, so a truncated file would make it read past
// the end: check that every table of the directory lies inside the data.
bool tables_fit(const std::vector<unsigned char>& d) {
  const auto u16 = [&](size_t at) { return static_cast<size_t>(d[at] << 8 | d[at + 1]); };
  const auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
  if (d.size() < 12) return false;
  const size_t tables = u16(4);
  if (12 + 16 * tables > d.size()) return false;
  for (size_t i = 0; i < tables; ++i) {
    const size_t entry = 12 + 16 * i;
    if (u32(entry + 8) > d.size() || u32(entry + 12) > d.size() - u32(entry + 8)) return false;
  }
  return true;
}

// One atlas rectangle; characters drawn with the same outline share it.
struct Placed {
  int glyph;
  int x0, y0, w, h;  // bitmap box from the pen, texels
  int ax = 0, ay = 0;
};

// The glyph's outline as plain numbers, to find characters that look the same (the points
// font draws its lower case as capitals).
std::vector<int> outline(const stbtt_fontinfo& info, int glyph) {
  stbtt_vertex* v = nullptr;
  const int n = stbtt_GetGlyphShape(&info, glyph, &v);
  std::vector<int> key;
  key.reserve(static_cast<size_t>(n) * 7);
  for (int i = 0; i < n; ++i)
    key.insert(key.end(), {v[i].type, v[i].x, v[i].y, v[i].cx, v[i].cy, v[i].cx1, v[i].cy1});
  stbtt_FreeShape(&info, v);
  return key;
}

// Gap between glyphs, so bilinear sampling at a glyph's border never picks up its neighbour.
constexpr int kPad = 2;

// Shelf packing, tallest glyphs first, into an atlas about as wide as it is tall.
// Returns the atlas size.
std::pair<int, int> pack(std::vector<Placed>& glyphs) {
  long area = 0;
  int widest = 0;
  for (const Placed& p : glyphs) {
    area += static_cast<long>(p.w + kPad) * (p.h + kPad);
    widest = std::max(widest, p.w + 2 * kPad);
  }
  int width = 64;
  while (static_cast<long>(width) * width < area) width *= 2;
  width = std::max(width, widest);

  std::vector<Placed*> order;
  for (Placed& p : glyphs) order.push_back(&p);
  std::stable_sort(order.begin(), order.end(),
                   [](const Placed* a, const Placed* b) { return a->h > b->h; });
  int x = kPad, y = kPad, shelf = 0;
  for (Placed* p : order) {
    if (p->w == 0 || p->h == 0) continue;
    if (x + p->w + kPad > width) {
      x = kPad;
      y += shelf + kPad;
      shelf = 0;
    }
    p->ax = x;
    p->ay = y;
    x += p->w + kPad;
    shelf = std::max(shelf, p->h);
  }
  return {width, y + shelf + kPad};
}

// Bakes the font file's bytes (`path` only names it in a message).
eng::Font bake(const std::string& name, const std::string& path,
               const std::vector<unsigned char>& data, double size, double density) {
  eng::Font font;
  font.name = name;
  font.size = size;
  font.ascent = size * 0.8;
  font.line_height = size;
  font.density = density;

  stbtt_fontinfo info;
  if (!tables_fit(data) || stbtt_GetFontOffsetForIndex(data.data(), 0) != 0 ||
      !stbtt_InitFont(&info, data.data(), 0)) {
    std::fprintf(stderr, "fonts: cannot read %s; %s text will not show\n", path.c_str(),
                 name.c_str());
    return font;
  }

  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(size * density));
  const double units_per_font_unit = scale / density;
  font.ascent = ascent * units_per_font_unit;
  font.line_height = (ascent - descent + gap) * units_per_font_unit;

  std::vector<Placed> placed;
  struct Char {
    char32_t c;
    int glyph;
    size_t placed;  // index into `placed`
  };
  std::vector<Char> chars;
  std::map<std::vector<int>, size_t> by_outline;
  for (char32_t c : charset()) {
    const int g = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
    if (g == 0) continue;
    const auto [it, fresh] = by_outline.emplace(outline(info, g), placed.size());
    if (fresh) {
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      stbtt_GetGlyphBitmapBox(&info, g, scale, scale, &x0, &y0, &x1, &y1);
      placed.push_back({g, x0, y0, x1 - x0, y1 - y0});
    }
    chars.push_back({c, g, it->second});
  }
  const auto [aw, ah] = pack(placed);

  std::vector<unsigned char> coverage(static_cast<size_t>(aw) * ah, 0);
  for (const Placed& p : placed) {
    if (p.w > 0 && p.h > 0) {
      stbtt_MakeGlyphBitmap(&info, &coverage[static_cast<size_t>(p.ay) * aw + p.ax], p.w, p.h, aw,
                            scale, scale, p.glyph);
    }
  }
  for (const Char& ch : chars) {
    const Placed& p = placed[ch.placed];
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, ch.glyph, &advance, &bearing);
    eng::Glyph& g = font.glyphs[ch.c];
    g.advance = advance * units_per_font_unit;
    if (p.w == 0 || p.h == 0) continue;
    g.ax = p.ax;
    g.ay = p.ay;
    g.aw = p.w;
    g.ah = p.h;
    g.off_x = p.x0 / density;
    g.off_y = p.y0 / density;
  }

  font.atlas = std::make_shared<eng::Pixmap>(eng::Pixmap::coverage(aw, ah));
  font.atlas->px = std::move(coverage);
  ++font.atlas->version;
  return font;
}

// The fonts' files, and the key of everything they are baked from: a new build of the baking
// bumps kVersion, so that an old file of baked fonts is never taken for a new one.
struct Sources {
  std::vector<std::vector<unsigned char>> files;  // by recipe
  std::uint64_t key = 0;
  bool complete = true;
};

Sources read_sources(const std::string& data_dir) {
  constexpr double kVersion = 1;
  Sources s;
  FontKey key;
  key.add(kVersion);
  key.add(kFontDensity);
  for (const Recipe& r : kRecipes) {
    s.files.push_back(read_file(data_dir + "/fonts/" + r.file));
    s.complete = s.complete && !s.files.back().empty();
    key.add(r.name);
    key.add(r.size);
    key.add(std::string_view(reinterpret_cast<const char*>(s.files.back().data()), s.files.back().size()));
  }
  s.key = key.value;
  return s;
}

std::vector<eng::Font> bake_all(const std::string& data_dir, const Sources& s) {
  std::vector<eng::Font> fonts;
  for (size_t i = 0; i < std::size(kRecipes); ++i) {
    const Recipe& r = kRecipes[i];
    fonts.push_back(bake(r.name, data_dir + "/fonts/" + r.file, s.files[i], r.size, kFontDensity));
  }
  return fonts;
}

}  // namespace

eng::Font bake_font(const std::string& name, const std::string& path, double size, double density) {
  return bake(name, path, read_file(path), size, density);
}

std::string baked_fonts_path(const std::string& data_dir) { return data_dir + "/fonts/baked.bin"; }

void bake_fonts(eng::FontBank& bank, const std::string& data_dir) {
  const Sources s = read_sources(data_dir);
  std::optional<std::vector<eng::Font>> fonts;
  if (s.complete) {
    const eng::FileRead baked = eng::read_file_capped(baked_fonts_path(data_dir), kMaxBakedBytes);
    if (baked.status == eng::ReadStatus::Ok) fonts = decode_fonts(baked.bytes, s.key);
  }
  if (!fonts) fonts = bake_all(data_dir, s);
  for (eng::Font& f : *fonts) bank.add(std::move(f));
}

bool write_baked_fonts(const std::string& data_dir) {
  const Sources s = read_sources(data_dir);
  if (!s.complete) return false;
  return eng::write_file_atomic(baked_fonts_path(data_dir), encode_fonts(bake_all(data_dir, s), s.key));
}

}  // namespace art
