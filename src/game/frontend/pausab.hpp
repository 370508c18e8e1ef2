// pausab.hpp -- the pause-button overlay: the pause icon during play and the title's two gear
// buttons with their pressed look, click and keys' focus ring; the pause keys in play. The
// touch zones that open the pages belong to the stage object and the title stall.
#pragma once
#include "engine/object.hpp"

namespace game {

class pausab : public eng::Object {
 public:
  static constexpr const char* kind_name = "pausab";
  int modo = 0;  // 0 on the title (the gears show), 1 in play

  pausab() { depth = -90; }
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void write_fields(eng::JsonWriter& w) const override;

  // Whether a touch at (px, py), in stage units, is on the settings (left) or profile (right)
  // gear of the title.
  static bool on_left_gear(double px, double py);
  static bool on_right_gear(double px, double py);
};

}  // namespace game
