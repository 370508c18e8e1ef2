// cuerda.hpp -- the crane's cable, slung from the jib at x 262 to the claw's trolley. It
// draws nothing itself: it strings 11 cable points (puntocuerda) and keeps the span
// between its two ends, which sets how deep the cable sags.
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
