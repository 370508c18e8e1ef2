// sprites.hpp -- the game's images: one table of every sprite (name, frames, size, origin,
// collision box, painter). The bank learns every sprite's size and box at start-up; a frame is
// painted by its family's painter only when it is first drawn (or ahead of that, by the frame
// store, in a player's run).
#pragma once
#include <span>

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

// The table, one family of rows per painter file; sprite_table.cpp lists the families.
std::span<const SpriteDef> core_sprites();      // pieces, claw, belts, effects of the tower
std::span<const SpriteDef> stage_sprites();     // the crane's steel structure
std::span<const SpriteDef> stall_sprites();     // food stall, shiba, lanterns, hearts, sign
std::span<const SpriteDef> scenery_sprites();   // hills, bamboo, clouds, statue and bowl
std::span<const SpriteDef> fever_sprites();     // cannon, lamp sweeps, flares, recovery ring
std::span<const SpriteDef> frontend_sprites();  // belt supports and their unfolding
std::span<const SpriteDef> title_sprites();     // the title stall's own parts, menus
std::span<const SpriteDef> results_sprites();   // results scroll, buttons, medallion, stamp
std::span<const SpriteDef> orders_sprites();    // order icon, card, outline slots
std::span<const SpriteDef> menu_sprites();      // pause button and the menu pages
std::span<const SpriteDef> tutorial_sprites();  // the main tutorial's panels and hints
std::span<const SpriteDef> tutre_sprites();     // the recovery lesson's panel

// Adds every sprite of the table to the bank, its frames left to be painted when first drawn.
void build_sprites(eng::SpriteBank& bank);

}  // namespace art
