// base.hpp -- the dragon statue whose bowl carries the tower. It breathes and swishes its
// tail, and sinks with the tower's scroll until it has left the stage.
#pragma once
#include "engine/object.hpp"

namespace game {

class base : public eng::Object {
 public:
  static constexpr const char* kind_name = "base";
  // The bowl is drawn at (x - 1, y), and y is where the tower's first piece stands.
  double imagen = 0;  // neck, head and body animation, 0..44 (a 110-frame cycle)
  double cola = 0;    // tail animation, 0..10

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void write_fields(eng::JsonWriter& w) const override;
};

}  // namespace game
