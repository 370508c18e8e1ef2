// desktop.hpp -- the desktop platform: the window (game_window), the sound card
// (audio_device), keyboard, mouse, touch and every gamepad (gamepads) mapped onto the engine's
// input, and the loop that runs game frames at their pace. A window that loses the player
// (focus, minimised, hidden) pauses the game and its sound and runs nothing until they are back.
#pragma once
#include "app/options.hpp"

namespace platform {

// Runs the game in a window until it is closed; returns the exit status.
int run_desktop(const app::Options& o);

}  // namespace platform
