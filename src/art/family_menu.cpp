// family_menu.cpp -- the menu sprites: their rows of the sprite table and their painters.
#include "art/sprites.hpp"

namespace art {

std::span<const SpriteDef> menu_sprites() { return {}; }

}  // namespace art
