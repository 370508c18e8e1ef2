// family_results.cpp -- the results sprites: their rows of the sprite table and their painters.
#include "art/sprites.hpp"

namespace art {

std::span<const SpriteDef> results_sprites() { return {}; }

}  // namespace art
