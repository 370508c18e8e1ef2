// display_fit.hpp -- fitting the camera view to the display's aspect ratio, in the zoomed
// title framing or the full play framing, and the touch area of the game button.
#pragma once
#include "engine/view.hpp"

namespace game {

// Sets the view, port and surface of `d` for its display size. The view's bottom edge is at
// y 590 in both framings.
void fit_display(eng::Display& d, bool play_framing);

// The game button's touch rectangle in display pixels: the whole display but a strip along
// the top as tall as 40 units of the play framing (the pause button lives there).
eng::Rect button_area(const eng::Display& d);

}  // namespace game
