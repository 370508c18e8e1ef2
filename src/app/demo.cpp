#include "app/demo.hpp"

#include <algorithm>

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
  // The mouse moves as one, whichever of its buttons is held.
  const auto it = std::find_if(swallowed_.begin(), swallowed_.end(), [&](const Held& h) {
    return h.device == d && (h.id == id || (d == Device::Mouse && p == Phase::Move));
  });
  if (playing_ && p == Phase::Press) {
    playing_ = false;
    restarting_ = true;
    in.reset();  // what the player held is let go
    w.restart_game();
  }
  if (playing_ || restarting_) {
    if (p == Phase::Press && it == swallowed_.end()) swallowed_.push_back({d, id});
    if (p == Phase::Release && it != swallowed_.end()) swallowed_.erase(it);
    return false;
  }
  if (it == swallowed_.end()) return true;
  if (p == Phase::Release) swallowed_.erase(it);
  return false;
}

}  // namespace app
