// screenshake.hpp -- the mistake shake: the view jolts both ways, dying away over 44 frames,
// while the sky turns to night with a pale moon and the shiba looks startled. It ends with the
// view back on its home place. Also the home-and-clamp rule both shakes share.
#pragma once
#include "engine/object.hpp"
#include "engine/view.hpp"

namespace game {

class screenshake : public eng::Object {
 public:
  static constexpr const char* kind_name = "screenshake";
  double agitar = 20;  // amplitude of the next jolt, stage units
  double cxbase = 0;   // the home left edge, winx at creation

  void on_create() override;
  void on_step() override;
  // The night sky and the moon, in front of the evening sky only.
  void on_draw() override;
  void write_fields(eng::JsonWriter& w) const override;
};

// A jolt this small ends a shake.
inline constexpr double kShakeSettled = 0.2;

// Where a shaken view goes back to before its next jolt, kept inside the stage: the given
// left edge, and the home top winy for a view of this height.
double shake_home_x(double left);
double shake_home_y(const eng::Rect& view);

}  // namespace game
