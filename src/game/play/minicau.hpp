// minicau.hpp -- a scrap of caution tape that peels off the top of the lean warning's strip: it
// rises a unit a frame, grows, then shrinks to nothing within 90 frames.
#pragma once
#include "engine/object.hpp"

namespace game {

class minicau : public eng::Object {
 public:
  static constexpr const char* kind_name = "minicau";
  int cantidad = 0;   // age, 0..89 frames
  int coordinar = 0;  // the tape row it starts at: the strip's scroll when it peeled off

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void write_fields(eng::JsonWriter& w) const override;
};

}  // namespace game
