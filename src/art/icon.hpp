// icon.hpp -- the game's icon, painted from its own art: a small tower of sushi against the
// dusk sky and the red sun, on a rounded square. Used for the window, the desktop files and
// the browser's home-screen icons; its maskable form (for a phone that cuts icons to a shape
// of its own) fills the whole square and keeps the sun and the tower inside the safe circle.
#pragma once
#include "engine/pixmap.hpp"

namespace art {

// The icon at `size` x `size` pixels (premultiplied RGBA, transparent outside the square), or
// maskable: opaque to the edges, everything that matters within the middle 80 %.
eng::Pixmap paint_icon(int size, bool maskable = false);

}  // namespace art
