// sprite_table.cpp -- the core loop's rows of the sprite table, and the list of every family
// of rows. The sizes and collision boxes are part of the game's feel: a piece's origin is its
// bottom edge (its y is its bottom), the pieces stack by their image height, and the claw's
// box catches a piece centred under it.
#include <initializer_list>
#include <memory>

#include "art/marks.hpp"
#include "art/painters.hpp"
#include "art/sprites.hpp"
#include "engine/sprite.hpp"

namespace art {

namespace {

const SpriteDef kCore[] = {
    // Floor and belt blocks (collision only).
    {"spr_suelo", 1, 16, 16, 0, 0, {}, nullptr},
    // The belts, drawn by each belt's head block 1 unit below the surface: the left-running one
    // from x 86, the right-running one from x 42. 8 animation frames.
    {"spr_cinta", 8, 84, 14, 0, 0, {}, paint_belt},
    {"spr_cinta2", 8, 104, 14, 0, 0, {}, paint_belt},

    // The nine pieces: origin at the bottom centre (a piece's y is its bottom). A piece placed
    // on another rests image height - 1 higher; octopus and shrimp are 1 unit lower on top.
    {"spr_arroz", 1, 25, 14, 12.5, 14, {1, 1, 24, 14}, paint_arroz},
    {"spr_salmon", 1, 25, 15, 12.5, 15, {1, 1, 24, 15}, paint_salmon},
    {"spr_atun", 1, 25, 15, 12.5, 15, {1, 1, 24, 15}, paint_atun},
    {"spr_cangrejo", 1, 25, 15, 12.5, 15, {1, 1, 24, 15}, paint_cangrejo},
    {"spr_pulpo", 1, 25, 16, 12.5, 16, {1, 2, 24, 16}, paint_pulpo},
    {"spr_gamba", 1, 25, 16, 12.5, 16, {1, 2, 24, 16}, paint_gamba},
    {"spr_huevas", 1, 25, 15, 12.5, 15, {1, 1, 24, 15}, paint_huevas},
    {"spr_tortilla", 1, 25, 15, 12.5, 15, {1, 1, 24, 15}, paint_tortilla},
    {"spr_aguacate", 1, 25, 15, 12.5, 15, {1, 1, 24, 15}, paint_aguacate},
    // Fall trails: one frame per kind but the shrimp (rice, salmon, tuna, crab, octopus, roe,
    // omelette, avocado), which has its own image.
    {"spr_trail", 8, 25, 16, 12.5, 16, {}, paint_trail},
    {"spr_trailgamba", 1, 25, 16, 12.5, 16, {}, paint_trailgamba},

    // The claw. Its body and rear grip hang from the pivot 15 units above the grip point and
    // share 14 frames: 0 closed, 1 closed on a piece, 7 fully open, 7..13 closing.
    {"spr_gancho3", 14, 36, 34, 18, 2, {}, paint_gancho3},
    {"spr_agarre3", 14, 36, 34, 18, 2, {}, paint_agarre3},
    // The claw's catch box around the grip point (collision only): shifted 5 units left and
    // right it still overlaps a piece whose centre lies within 9 units of the claw's x.
    {"spr_ganchomask", 1, 4, 12, 2, 6, {}, nullptr},
    {"spr_garfio1", 1, 22, 22, 11, 0, {}, paint_garfio1},
    {"spr_enganche", 3, 24, 12, 12, 6, {}, paint_enganche},
    {"spr_cursor", 1, 14, 12, 7, 6, {}, paint_cursor},

    // The lean warning's caution tape: 90 units tall, seamless top to bottom.
    {"spr_caution", 1, 16, 90, 0, 0, {}, paint_caution},
    // Sparkles: the perfect placement's (9 frames) and the order's one-shot (13 frames).
    {"spr_efecto21", 9, 24, 24, 12, 12, {}, paint_efecto21},
    {"spr_efecto513", 13, 24, 24, 12, 12, {}, paint_efecto513},
};

// Adds a row's sprite to the bank, its frames to be painted when first drawn.
void add(eng::SpriteBank& bank, const SpriteDef& d) {
  eng::Sprite s;
  s.name = d.name;
  s.w = d.w;
  s.h = d.h;
  s.origin_x = d.ox;
  s.origin_y = d.oy;
  const bool whole = d.box.left == 0 && d.box.right == 0 && d.box.top == 0 && d.box.bottom == 0;
  s.box = whole ? eng::Box{0, 0, d.w, d.h} : d.box;
  s.density = s.full_density = d.density;
  s.painter = d.paint;
  s.frames.resize(static_cast<size_t>(d.frames));  // painted when first drawn
  bank.add(std::move(s));
}

}  // namespace

std::span<const SpriteDef> core_sprites() { return kCore; }

void build_sprites(eng::SpriteBank& bank) {
  for (const std::span<const SpriteDef> family :
       {core_sprites(), stage_sprites(), stall_sprites(), scenery_sprites(), fever_sprites(),
        frontend_sprites(), title_sprites(), results_sprites(), orders_sprites(),
        menu_sprites(), tutorial_sprites(), tutre_sprites(), mark_sprites()}) {
    for (const SpriteDef& d : family) add(bank, d);
  }
}

}  // namespace art
