// humo.hpp -- a smoke puff from the stall's chimney: it drifts up, swells, sways, shrinks and
// fades away in about two seconds. The stage object draws the puffs again in its own layer.
#pragma once
#include "engine/object.hpp"

namespace game {

class humo : public eng::Object {
 public:
  static constexpr const char* kind_name = "humo";
  double mover[2] = {0, 0};  // sway speed, and its direction (0 slowing down, 1 speeding up)

  void on_create() override;
  void on_step() override;
  void write_fields(eng::JsonWriter& w) const override;
};

}  // namespace game
