// frozen_lookup.hpp -- finding an object as a player sees it on the screen: the world's lookups
// skip objects a freeze has deactivated (the claw under a tutorial's prompt, say), these do not.
#pragma once
#include "engine/world.hpp"

namespace app {

// The first live object of kind T, active or not, or null.
template <class T>
T* any_of(const eng::World& w) {
  const auto live = w.all_of(eng::kind_of<T>());
  return live.empty() ? nullptr : static_cast<T*>(live.front());
}

}  // namespace app
