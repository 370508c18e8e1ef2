// icon.hpp -- the game's icon, painted from its own art: a small tower of sushi against the
// dusk sky and the red sun, on a rounded square. Used for the window, the desktop files and
// the browser's home-screen icons.
#pragma once
#include "engine/pixmap.hpp"

namespace art {

// The icon at `size` x `size` pixels (premultiplied RGBA, transparent outside the square).
eng::Pixmap paint_icon(int size);

}  // namespace art
