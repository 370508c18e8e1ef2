// family_orders.cpp -- the orders sprites: their rows of the sprite table and their painters.
#include "art/sprites.hpp"

namespace art {

std::span<const SpriteDef> orders_sprites() { return {}; }

}  // namespace art
