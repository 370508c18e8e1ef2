// zoom.hpp -- the zoom punch on a perfect placement or a saved grab: the view closes in on
// its centre for 11 frames, holds one, springs back and snaps exactly onto its home rectangle
// (winx, winy, anchura, altura) on the 21st frame.
#pragma once
#include "engine/object.hpp"

namespace game {

class zoom : public eng::Object {
 public:
  static constexpr const char* kind_name = "zoom";
  double zoom = 40;  // phase: closing in from 40 down to 20, then opening out

  void on_step() override;
  void write_fields(eng::JsonWriter& w) const override;
};

}  // namespace game
