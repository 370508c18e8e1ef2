// bare_x11.hpp -- full screen on an X server with no window manager (a kiosk, a virtual
// server): SDL asks the window manager to make a window full screen and takes the screen's
// size at once; where none runs, nobody carries the request out, so the window covers the
// screen itself. Elsewhere (a window manager, another video driver) it does nothing.
#pragma once
#include <SDL.h>

namespace platform {

// Moves and sizes the window over the screen it is on when it is an X window and no window
// manager runs; call it right after SDL_SetWindowFullscreen asks for full screen.
void cover_screen_if_unmanaged(SDL_Window* window);

}  // namespace platform
