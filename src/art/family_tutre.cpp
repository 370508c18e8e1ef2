// family_tutre.cpp -- the tutre sprites: their rows of the sprite table and their painters.
#include "art/sprites.hpp"

namespace art {

std::span<const SpriteDef> tutre_sprites() { return {}; }

}  // namespace art
