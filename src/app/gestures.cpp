/*
 * Keeps a list of swallowed presses, each known by device and id: swallow() adds to it, and both
 * swallow() and passes() drop an entry on its release.
 */
#include "app/gestures.hpp"

#include <algorithm>

namespace app {

// The mouse moves as one, whichever of its buttons is held.
std::vector<Gestures::Held>::iterator Gestures::find(Device d, std::int64_t id, Phase p) {
  return std::find_if(held_.begin(), held_.end(), [&](const Held& h) {
    return h.device == d && (h.id == id || (d == Device::Mouse && p == Phase::Move));
  });
}

void Gestures::swallow(Device d, std::int64_t id, Phase p) {
  const auto it = find(d, id, p);
  // A repeated press of something already held adds no second entry, so a single release clears
  // it.
  if (p == Phase::Press && it == held_.end()) held_.push_back({d, id});
  if (p == Phase::Release && it != held_.end()) held_.erase(it);
}

bool Gestures::passes(Device d, std::int64_t id, Phase p) {
  const auto it = find(d, id, p);
  if (it == held_.end()) return true;
  if (p == Phase::Release) held_.erase(it);
  return false;
}

}  // namespace app
