// transportar_izda.hpp -- a block of a left-running conveyor belt.
#pragma once
#include "game/play/belt.hpp"

namespace game {

class transportar_izda : public belt {
 public:
  static constexpr const char* kind_name = "transportar_izda";
  transportar_izda() : belt(false, 90) {}
};

}  // namespace game
