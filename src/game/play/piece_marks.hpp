// piece_marks.hpp -- the toppings' marks over the pieces while the setting asks for them: the
// same mark wherever a piece shows (on the belts, in the claw, on the tower and its order
// outline, tumbling away, on the order card), centred on the piece and turned and scaled with
// it. They are drawn only: no rule of the game sees them.
#pragma once
#include "engine/canvas.hpp"
#include "engine/object.hpp"

namespace game {

// Whether the pieces carry their marks now.
bool marks_shown();
// The mark of the piece kind shown by `sprite` (none for rice or an image that is no piece),
// over that sprite drawn with its origin (its bottom centre) at (x, y), at that scale and turn.
void draw_mark(eng::Canvas& c, int sprite, double x, double y, double xscale, double yscale,
               double angle, double alpha = 1);
// The same for a piece object drawn as itself.
void draw_mark(const eng::Object& piece);

}  // namespace game
