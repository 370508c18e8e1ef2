// screenshake2.hpp -- the small shake: a short vertical jolt of the view for shots, recovery
// offers, broken orders and the record stamp, ending with the view's top back on winy.
#pragma once
#include "engine/object.hpp"

namespace game {

class screenshake2 : public eng::Object {
 public:
  static constexpr const char* kind_name = "screenshake2";
  double agitar = 5;  // amplitude of the next jolt: 10 over the results screen

  void on_create() override;
  void on_step() override;
  void write_fields(eng::JsonWriter& w) const override;
};

}  // namespace game
