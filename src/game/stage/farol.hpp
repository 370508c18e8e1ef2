// farol.hpp -- the paper lantern hanging from the title stall: it swings as a pendulum while
// the stall moves it, and one frame after it appears it publishes the view in the globals.
#pragma once
#include "engine/object.hpp"

namespace game {

class farol : public eng::Object {
 public:
  static constexpr const char* kind_name = "farol";
  double swing = 0.5;  // turning speed, degrees per frame (angle is its tilt)

  void on_create() override;
  void on_step() override;
  void on_timer(int n) override;
  void write_fields(eng::JsonWriter& w) const override;
};

}  // namespace game
