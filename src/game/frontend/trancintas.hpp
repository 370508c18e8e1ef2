// trancintas.hpp -- the belt unfolding at the start of a game: five folded belt segments rise
// out of the floor, peel apart into levels, spread sideways over their supports and settle on
// their places, where the real belts take over. Also the drawing of the belts' supports, which
// the stage object shares in play, so the unfolding's last picture is the play picture.
#pragma once
#include <array>

#include "engine/object.hpp"

namespace eng {
class Canvas;
}

namespace game {

// Where the belt machine stands: the y each belt's image is drawn at (bottom belt first), the
// x the right- and left-running belts are drawn from, the end rollers' turn from level
// (degrees counter-clockwise on the right-running belts' ends, mirrored on the others) and how
// far the frame (legs, cross bars, cradles, collars) still stands below its place.
struct BeltPose {
  std::array<double, 5> y;
  double right_x, left_x;
  double end_turn;
  double frame_drop;
};

// The machine in play: each belt drawn 1 unit below its surface, as the belts draw themselves.
inline constexpr BeltPose kPlayBelts{{558, 503, 447, 391, 335}, 42, 86, 0, 0};

// The supports of the belts in a pose: the legs from the floor, a cross bar under each belt,
// the cradles and collars that hold the belts, and the end rollers at the belts' downstream
// ends. The stage object draws them in play with draw_belt_supports(canvas).
void draw_belt_supports(eng::Canvas& c, const BeltPose& pose = kPlayBelts);

// The unfolding's phases, each adding its step to `extra` while it is below the limit and
// ending in the frame in which one more step would reach the limit.
struct UnfoldPhase {
  double step, limit;
};
inline constexpr UnfoldPhase kUnfoldPhases[5] = {{0, 0}, {6, 105}, {4, 96}, {3, 46}, {3, 60}};

// The belts' pose at a phase and its progress; from the last step of phase 4 on, kPlayBelts.
BeltPose unfolding_pose(int modo, double extra);

class trancintas : public eng::Object {
 public:
  static constexpr const char* kind_name = "trancintas";
  int modo = 0;      // 0 folded, 1 rise, 2 peel, 3 spread, 4 settle
  double extra = 0;  // progress within the phase

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void write_fields(eng::JsonWriter& w) const override;
};

}  // namespace game
