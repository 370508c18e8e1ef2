// family_fever.cpp -- the fever sprites: their rows of the sprite table and their painters.
#include "art/sprites.hpp"

namespace art {

std::span<const SpriteDef> fever_sprites() { return {}; }

}  // namespace art
