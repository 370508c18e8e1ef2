// family_tutre.cpp -- the recovery lesson's sprites. The lesson draws its panel and hints with
// shared pictures (the ring's target mark, the menus' arrow and accent, the empty progress mark
// of the order badges) and flat shapes, so the family has no rows of its own.
#include "art/sprites.hpp"

namespace art {

std::span<const SpriteDef> tutre_sprites() { return {}; }

}  // namespace art
