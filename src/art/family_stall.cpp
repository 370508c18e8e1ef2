// family_stall.cpp -- the stall sprites: their rows of the sprite table and their painters.
#include "art/sprites.hpp"

namespace art {

std::span<const SpriteDef> stall_sprites() { return {}; }

}  // namespace art
