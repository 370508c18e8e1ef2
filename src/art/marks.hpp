// marks.hpp -- the toppings' marks: a small white symbol with a dark rim for each of the eight
// toppings (a disc for the salmon, a square for the tuna, a triangle for the crab, a plus for
// the octopus, a diamond for the shrimp, a star for the roe, two bars for the omelette, a
// saltire for the avocado), so that they tell apart without their colours. The game draws
// them over the pieces when the setting asks; the tutorial's stacking diagram and the share
// card paint them in.
#pragma once
#include <span>

#include "art/painter.hpp"
#include "art/sprites.hpp"

namespace art {

// The mark of piece kind `tipo` (2..9; rice and anything else has none) centred on (cx, cy),
// `r` units from its centre to its widest point.
void paint_mark(Painter& p, int tipo, double cx, double cy, double r);

// spr_marca: 12 x 12 units, centred; frame k - 1 is the mark of kind k (frame 0, rice, empty).
std::span<const SpriteDef> mark_sprites();

}  // namespace art
