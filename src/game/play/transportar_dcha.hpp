// transportar_dcha.hpp -- a block of a right-running conveyor belt.
#pragma once
#include "game/play/belt.hpp"

namespace game {

class transportar_dcha : public belt {
 public:
  static constexpr const char* kind_name = "transportar_dcha";
  transportar_dcha() : belt(true, 50) {}
};

}  // namespace game
