// family_frontend.cpp -- the frontend sprites: their rows of the sprite table and their painters.
#include "art/sprites.hpp"

namespace art {

std::span<const SpriteDef> frontend_sprites() { return {}; }

}  // namespace art
