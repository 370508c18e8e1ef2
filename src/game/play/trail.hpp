// trail.hpp -- the fading trail a falling piece leaves behind it, one per frame of its fall.
#pragma once
#include "engine/object.hpp"

namespace game {

class trail : public eng::Object {
 public:
  static constexpr const char* kind_name = "trail";
  double tamano = 1;  // fades 0.03 a frame; gone at 0

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void write_fields(eng::JsonWriter& w) const override;
  // Only its first frames show: the rest of its life it is fully transparent.
  bool shows() const { return tamano > 0.6; }

 protected:
  // Takes the look of a piece of kind k at its angle.
  void follow(int k, double piece_angle);
};

}  // namespace game
