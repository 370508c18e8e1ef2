// family_scenery.cpp -- the scenery sprites: their rows of the sprite table and their painters.
#include "art/sprites.hpp"

namespace art {

std::span<const SpriteDef> scenery_sprites() { return {}; }

}  // namespace art
