// marcos.hpp -- the fever bars: black letterbox bars close in from both sides while the
// cannon has shots left, leaving a 170-unit opening, and the view pans right with them (by at
// most 48 units, carried into winx); they open again and go once the shots are spent.
#pragma once
#include "engine/object.hpp"

namespace game {

class marcos : public eng::Object {
 public:
  static constexpr const char* kind_name = "marcos";
  double marcos = 0;  // width of each bar, stage units
  double cxbase = 0;  // winx at creation, where the pan starts and ends

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void write_fields(eng::JsonWriter& w) const override;
};

}  // namespace game
