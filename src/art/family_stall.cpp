// family_stall.cpp -- the stall sprites: their rows of the sprite table and their painters.
#include "art/sprites.hpp"

namespace art {

namespace {

const SpriteDef kStall[] = {
    // The open stall, origin at its bottom centre; 31 frames of its awning and steam cycle. The
    // lantern hangs under the awning 48 units left of the origin and 42 up; the steam pot's
    // mouth is 40 right and 31 up.
    {"spr_yatai2", 31, 116, 64, 58, 64, {}, nullptr},
    // The shiba, origin at its bottom centre: 0 upright, 1 leaning, 2 startled.
    {"spr_shiba", 3, 18, 20, 9, 20, {}, nullptr},
    // Paper lanterns hanging from the top centre: the cord is the top 9 units, the lamp the 11 x
    // 18 below it. Full, two-life and one-life light, 11 frames of flicker each; unlit.
    {"spr_farol", 11, 11, 27, 5.5, 0, {}, nullptr},
    {"spr_farol2", 11, 11, 27, 5.5, 0, {}, nullptr},
    {"spr_farol3", 11, 11, 27, 5.5, 0, {}, nullptr},
    {"spr_farol4", 1, 11, 27, 5.5, 0, {}, nullptr},
    // Glows centred on their origins: a charge lamp's small one, the lantern's big soft one.
    {"spr_farol5", 1, 16, 16, 8, 8, {}, nullptr},
    {"spr_farolhalo", 1, 64, 64, 32, 32, {}, nullptr},
    // A life, centred.
    {"spr_corazon", 1, 13, 12, 6.5, 6, {}, nullptr},
    // The sign of the three charge lamps (centred at x 14, 28 and 42 of it, y 14), centred.
    {"spr_tabla", 1, 56, 27, 28, 14, {}, nullptr},
};

}  // namespace

std::span<const SpriteDef> stall_sprites() { return kStall; }

}  // namespace art
