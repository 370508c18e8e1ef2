// family_tutorial.cpp -- the tutorial sprites: their rows of the sprite table and their painters.
#include "art/sprites.hpp"

namespace art {

std::span<const SpriteDef> tutorial_sprites() { return {}; }

}  // namespace art
