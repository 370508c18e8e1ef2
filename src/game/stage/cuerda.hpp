// cuerda.hpp -- the crane's cable from the jib (x 262) to the claw: it strings 11 cable points
// and keeps the span between its ends, which sets how deep the cable sags. It draws nothing.
#pragma once
#include "engine/object.hpp"

namespace game {

class cuerda : public eng::Object {
 public:
  static constexpr const char* kind_name = "cuerda";
  // Signed horizontal distance from the fixed end (x 262) to the claw end, as of last frame.
  double distancia = 0;

  void on_create() override;
  void write_fields(eng::JsonWriter& w) const override;
};

}  // namespace game
