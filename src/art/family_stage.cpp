// family_stage.cpp -- the stage sprites: their rows of the sprite table and their painters.
#include "art/sprites.hpp"

namespace art {

std::span<const SpriteDef> stage_sprites() { return {}; }

}  // namespace art
