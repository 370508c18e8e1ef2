// comandafin.hpp -- the order-finished display: a small scroll that pops up over the tower top,
// rises and then, for a finished order, spins into a flashing badge of the extra points; for a
// broken one it tears in two and blinks away. It lives 98 frames.
#pragma once
#include "engine/object.hpp"

namespace game {

class comandafin : public eng::Object {
 public:
  static constexpr const char* kind_name = "comandafin";
  int fin = 0;        // 0 finished, 1 broken
  double subir = 40;  // timeline: 40 down to 0 in steps of 4 while rising, then -1 a frame
  int parpadeo = 0;   // 1 while the badge flashes
  double puntos = 0;  // extra points shown on a finished order

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void write_fields(eng::JsonWriter& w) const override;

 private:
  void pop();
};

}  // namespace game
