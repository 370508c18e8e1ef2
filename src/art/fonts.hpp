// fonts.hpp -- the game's four fonts, baked at start-up from the font files shipped in
// DATA_DIR/fonts/ into one white coverage atlas each.
#pragma once
#include <string>

#include "engine/font.hpp"

namespace art {

// Texels per stage unit of every atlas: the title view zooms the 4-pixel-a-unit play view in
// twice, and text must stay crisp there.
inline constexpr double kFontDensity = 8;

// Bakes the font file at `path` as `name`, `size` units from ascent to descent, at `density`
// texels per unit: printable ASCII and the Latin-1 letters and marks (accented vowels, n-tilde,
// inverted ? and !). A missing or unreadable file prints one line to stderr and gives a font
// with no glyphs and no atlas, so its text simply does not show.
eng::Font bake_font(const std::string& name, const std::string& path, double size,
                    double density = kFontDensity);

// Registers fnt_miss (the big points numbers), fnt_resul (results and tutorial texts),
// fnt_base (menu texts and credits) and fnt_1 (the order badge's points) in `bank`, reading
// data_dir + "/fonts/". Every name is registered even when its file is missing.
void bake_fonts(eng::FontBank& bank, const std::string& data_dir);

}  // namespace art
