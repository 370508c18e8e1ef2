/*
 * Gates a person's input with two flags: playing_ falls at their first press, and restarting_ then
 * keeps the gate shut until after_frame() clears it.
 */
#include "app/demo.hpp"

#include "engine/input.hpp"
#include "engine/world.hpp"

namespace app {

void Demo::before_frame(eng::World& w, eng::Input& in) {
  if (playing_) bot_.play(w, in);
}

void Demo::stop(eng::Input& in) {
  if (!playing_) return;
  playing_ = false;
  in.reset();
}

bool Demo::admit(eng::World& w, eng::Input& in, Device d, std::int64_t id, Phase p) {
  if (playing_ && p == Phase::Press) {
    playing_ = false;
    restarting_ = true;
    in.reset();  // what the player held is let go
    w.restart_game();
  }
  // The press that took over also lands here, restarting_ being set by now, so its release is
  // swallowed even after the restart.
  if (playing_ || restarting_) {
    swallowed_.swallow(d, id, p);
    return false;
  }
  return swallowed_.passes(d, id, p);
}

}  // namespace app
