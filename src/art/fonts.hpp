// fonts.hpp -- the game's four fonts, baked from the font files shipped in DATA_DIR/fonts/ into
// one white coverage atlas each: once per build into DATA_DIR/fonts/baked.bin, which a launch
// reads, or at start-up when that file is missing or was baked from other files.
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

// Where the build keeps the baked fonts, and the build's step that bakes them there (false if
// a font file is missing or the file cannot be written).
std::string baked_fonts_path(const std::string& data_dir);
bool write_baked_fonts(const std::string& data_dir);

}  // namespace art
