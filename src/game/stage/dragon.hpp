// dragon.hpp -- the statue's dragon rising into its pose as the title stall becomes the
// crane; the statue draws it once this is gone.
#pragma once
#include "engine/object.hpp"

namespace game {

class dragon : public eng::Object {
 public:
  static constexpr const char* kind_name = "dragon";
  double imagen = 0;  // frame of the rise, 0..14

  void on_step() override;
  void on_draw() override;
  void write_fields(eng::JsonWriter& w) const override;
};

}  // namespace game
