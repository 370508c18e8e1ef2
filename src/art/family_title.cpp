// family_title.cpp -- the title sprites: their rows of the sprite table and their painters.
#include "art/sprites.hpp"

namespace art {

std::span<const SpriteDef> title_sprites() { return {}; }

}  // namespace art
