// efecto2.hpp -- a one-shot sparkle over a piece that carries an order on.
#pragma once
#include "engine/object.hpp"

namespace game {

class efecto2 : public eng::Object {
 public:
  static constexpr const char* kind_name = "efecto2";

  void on_create() override;
  void on_step() override;
};

}  // namespace game
