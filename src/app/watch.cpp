/*
 * Refuses a run from another build before making its folder, then delays the end by a countdown.
 */
#include "app/watch.hpp"

#include "app/run_recorder.hpp"
#include "engine/printable.hpp"

namespace app {

Watch::Watch(const Run& run, bool headless) : run_(run), options_(run_options(run)) {
  options_.headless = headless;
  if (run.build != build_id()) {
    why_ = "the run was recorded by another version of the game (build " + eng::printable(run.build) +
           "; this one is " + build_id() + ")";
    return;
  }
  if (folder_.emplace(run.settings).path().empty()) why_ = "cannot make a folder to watch the run in";
}

bool Watch::after_frame(const eng::World& w) {
  if (linger_ < 0) {
    const long frame = events_.frame();
    if (frame < run_.figures.frames && !results_figures(w, frame)) return false;
    linger_ = kLingerFrames;
  }
  // Set to 240 on the ending frame, the countdown gives true 240 calls later; the test reads the
  // value before the decrement.
  return linger_-- == 0;
}

}  // namespace app
