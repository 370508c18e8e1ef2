// zoomout.hpp -- the title's pull-back: over 45 frames the view doubles from the title
// framing to the play framing, keeping its aspect and its bottom edge, ending centred on
// x 180 with its bottom at y 590. It carries the view globals along and holds the play
// framing until the title stall removes it.
#pragma once
#include "engine/object.hpp"

namespace game {

class zoomout : public eng::Object {
 public:
  static constexpr const char* kind_name = "zoomout";
  double zoom = 0;    // current view width
  double zoom2 = 0;   // current view x
  double zoom3 = 0;   // current view y
  double nuevow = 0;  // target width: twice the title's
  double nuevox = 0;  // x step per frame
  double nuevoy = 0;  // target height: twice the title's
  double nuevoh = 0;  // total change of y

  void on_create() override;
  void on_step() override;
  void write_fields(eng::JsonWriter& w) const override;
};

}  // namespace game
