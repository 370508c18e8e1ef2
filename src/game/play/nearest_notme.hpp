// nearest_notme.hpp -- the nearest object of a kind to an object, other than that object itself
// (a cable point finds its neighbour this way).
#pragma once
#include "engine/world.hpp"

namespace game {

// The live object of `kind` nearest to self's position, never self; null when there is none.
// Valid until that object is removed: keep an eng::Ref across frames.
eng::Object* nearest_notme(const eng::Object& self, int kind);

template <class T>
T* nearest_notme(const eng::Object& self) {
  return static_cast<T*>(nearest_notme(self, eng::kind_of<T>()));
}

}  // namespace game
