// sushi.hpp -- one sushi piece: delivered onto the belts, carried along and down them, caught
// by the claw, released over the tower, and judged where it lands.
#pragma once
#include "engine/object.hpp"

namespace game {

class sushi : public eng::Object {
 public:
  static constexpr const char* kind_name = "sushi";
  int tipo = 1;      // kind 1..9
  int agarrado = 0;  // 0 free, 1 held, 2 released
  double ancho = 0;
  int voltear = 0;
  double inercia = 0;

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_timer(int n) override;
  void write_fields(eng::JsonWriter& w) const override;
};

}  // namespace game
