// testsushi.hpp -- the lean warning: a strip of caution tape that scrolls up beside the tower on
// the side where its top stands too close to the edge, pulsing, until a piece placed closer to
// the centre fades it out. Its scraps of tape (minicau) peel off the strip's top.
#pragma once
#include "engine/object.hpp"

namespace game {

// The tape image is 90 units tall and seamless top to bottom; the strip shows three of it from
// y 320 down to the stage's bottom edge.
inline constexpr double kTapeHeight = 90, kStripTop = 320;

class testsushi : public eng::Object {
 public:
  static constexpr const char* kind_name = "testsushi";
  int cantidad = 0;  // tape scroll, 0..89 units
  double opa = 0.2;  // pulse: the opacity is |opa|, its sign the direction
  int opa2 = 0;      // 0 left, 1 right, 2 left fading out, 3 right fading out

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void write_fields(eng::JsonWriter& w) const override;

  bool fading() const { return opa2 >= 2; }
  // The left edge of the strip on the warning's side.
  double strip_x() const { return opa2 == 0 || opa2 == 2 ? 162 : 278; }
};

}  // namespace game
