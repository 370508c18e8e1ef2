// sprites.hpp -- the game's images: one table of every sprite (name, frames, size, origin,
// collision box) whose frames are painted at start-up by the sprite families' painters.
#pragma once
#include "engine/pixmap.hpp"
#include "engine/types.hpp"

namespace eng {
class SpriteBank;
}  // namespace eng

namespace art {

// Paints frame `frame` of a sprite into `target`, whose texels are `density` per stage unit
// and whose (0, 0) is the sprite's top-left corner.
using PaintFn = void (*)(eng::Pixmap& target, double density, int frame);

struct SpriteDef {
  const char* name;
  int frames;
  double w, h;         // size, units
  double ox, oy;       // origin, units from the top-left
  eng::Box box;        // collision box, units from the top-left (all zero: the whole image)
  PaintFn paint;       // null: a transparent image (collision only)
  double density = 4;  // texels per unit
};

// Paints every sprite of the table into the bank.
void build_sprites(eng::SpriteBank& bank);

}  // namespace art
