// font.hpp -- a font baked into a glyph atlas: metrics in stage units, glyphs as rectangles of
// one alpha-coverage pixmap. The art code bakes the game's fonts at start-up.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/name_index.hpp"
#include "engine/pixmap.hpp"

namespace eng {

struct Glyph {
  int ax = 0, ay = 0, aw = 0, ah = 0;  // rectangle in the atlas, texels
  double off_x = 0, off_y = 0;         // top-left of the glyph from the pen, units (y down, from the baseline)
  double advance = 0;                  // pen advance, units
};

struct Font {
  std::string name;
  double size = 10;       // nominal height (ascent - descent), units
  double ascent = 8;      // baseline below the top of a line, units
  double line_height = 12;
  double density = 4;     // atlas texels per unit
  PixmapPtr atlas;        // the glyphs' coverage: a coverage map, one byte a texel
  std::unordered_map<char32_t, Glyph> glyphs;

  const Glyph* glyph(char32_t c) const;
  // Width of one line of text, units (no line breaks inside).
  double line_width(std::u32string_view line) const;
};

class FontBank {
 public:
  int add(Font f);
  int find(std::string_view name) const;
  int id(std::string_view name) const;  // aborts on an unknown name
  const Font& get(int id) const { return fonts_[static_cast<size_t>(id)]; }
  int size() const { return static_cast<int>(fonts_.size()); }

 private:
  std::vector<Font> fonts_;
  NameIndex by_name_;
};

// UTF-8 to code points; invalid bytes become U+FFFD.
std::u32string utf8_decode(std::string_view s);

}  // namespace eng
