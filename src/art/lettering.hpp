// lettering.hpp -- the stroke lettering written into images (labels on boards, buttons and
// banners): rounded capitals drawn as strokes, one table for every image that uses them.
#pragma once
#include <string_view>

#include "art/painter.hpp"

namespace art {

// A word on one line, centred on cx, letters `cap` units tall from y, stroked in `colour`.
// '~' stands for the n with its tilde, so words stay plain ASCII; a character the lettering
// lacks leaves a gap.
void word(Painter& p, std::string_view text, double cx, double y, double cap, Rgba colour);

// A word as a column of upright letters centred on cx, spread between y0 and y1 (closer than
// 1.6 caps apart only when the column would not fit): the banners' lettering.
void column(Painter& p, std::string_view text, double cx, double y0, double y1, double cap,
            Rgba colour);

}  // namespace art
