// painters.hpp -- the painters of the core loop's sprites: pieces and their trails, the claw
// and its crane parts, the belts, the caution tape and the sparkles. Each paints one frame of
// its sprite (see PaintFn in art/sprites.hpp) at the size its row of the sprite table gives.
#pragma once
#include "engine/pixmap.hpp"

namespace art {

// Pieces (25 units wide, the bottom edge on the image's bottom row) and their fall trails.
void paint_arroz(eng::Pixmap& target, double density, int frame);
void paint_salmon(eng::Pixmap& target, double density, int frame);
void paint_atun(eng::Pixmap& target, double density, int frame);
void paint_cangrejo(eng::Pixmap& target, double density, int frame);
void paint_pulpo(eng::Pixmap& target, double density, int frame);
void paint_gamba(eng::Pixmap& target, double density, int frame);
void paint_huevas(eng::Pixmap& target, double density, int frame);
void paint_tortilla(eng::Pixmap& target, double density, int frame);
void paint_aguacate(eng::Pixmap& target, double density, int frame);
// One frame per kind but the shrimp: rice, salmon, tuna, crab, octopus, roe, omelette, avocado.
void paint_trail(eng::Pixmap& target, double density, int frame);
void paint_trailgamba(eng::Pixmap& target, double density, int frame);

// The claw, hanging from its pivot at (18, 2). Frames: 0 closed, 1 closed on a piece, 2..6 as
// 0, 7 fully open, 8..13 closing. The rear grip is the darker half drawn behind a held piece.
void paint_gancho3(eng::Pixmap& target, double density, int frame);
void paint_agarre3(eng::Pixmap& target, double density, int frame);
void paint_garfio1(eng::Pixmap& target, double density, int frame);
// Frames: 0 taut (the claw is down), 1 between, 2 at rest.
void paint_enganche(eng::Pixmap& target, double density, int frame);
void paint_cursor(eng::Pixmap& target, double density, int frame);

// Both belts, at the width of the target: frame f shows the top run moved f units left (the
// return run right); the pattern repeats every 8 units, so the 8 frames loop. The
// right-running belt is shown in reverse frame order, so the same frames run it right.
void paint_belt(eng::Pixmap& target, double density, int frame);

// Effects: the lean warning's caution tape (seamless top to bottom) and the sparkles, which
// burst towards the right (the game mirrors them for the left side).
void paint_caution(eng::Pixmap& target, double density, int frame);
void paint_efecto21(eng::Pixmap& target, double density, int frame);
void paint_efecto513(eng::Pixmap& target, double density, int frame);

}  // namespace art
