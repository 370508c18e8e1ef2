// runner.hpp -- `yatai-crane --headless`: the game on the headless platform's devices for a
// number of frames, its input from a script or the built-in player, its state dumped and its
// pictures written as the command line asks.
#pragma once
#include "app/options.hpp"

namespace platform {

// Runs the game headless; returns the process exit status (0, or 2 with a one-line error on
// stderr for a bad input script or a file that cannot be written). With --autoplay it prints
// the built-in player's figures on stdout at the end.
int run_headless(const app::Options& o);

}  // namespace platform
