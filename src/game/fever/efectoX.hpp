// efectoX.hpp -- a muzzle flash of a fever shot. The claw makes a pair per shot, one each side
// of the cannon; each rides with the claw and vanishes when its animation ends or as soon as a
// cannon in transit appears.
#pragma once
#include "engine/object.hpp"

namespace game {

class efectoX : public eng::Object {
 public:
  static constexpr const char* kind_name = "efectoX";
  int num = 1;  // 1 left of the claw (turned -30), 2 right of it (mirrored, turned 30)

  // The side comes from where it is created against the claw's x.
  void on_create() override;
  void on_step() override;
  void on_animation_end() override { remove(); }
  void write_fields(eng::JsonWriter& w) const override;
};

}  // namespace game
