// desktop.hpp -- the desktop platform: a resizable portrait window (letterboxed, F11 for full
// screen), the game button on the Up arrow key, mouse, touch and a gamepad's A button, and the
// audio device feeding the mixer.
#pragma once
#include "app/options.hpp"

namespace platform {

// Runs the game in a window until it is closed; returns the exit status.
int run_desktop(const app::Options& o);

}  // namespace platform
