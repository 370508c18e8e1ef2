/*
 * Searches from self's own position, passing self as the one to skip.
 */
#include "game/play/nearest_notme.hpp"

namespace game {

eng::Object* nearest_notme(const eng::Object& self, int kind) {
  return self.world().nearest_of(kind, self.x, self.y, &self);
}

}  // namespace game
