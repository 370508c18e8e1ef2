// pruebacanon.hpp -- the fever cannon in transit. Arriving, it drops on two cables from the
// top of the view, docks under the jib, slides along it to the claw and couples with a jolt
// (from then on the claw draws the cannon). Leaving, it slides off to the left end of the jib,
// bounces, and the cables come down and hoist it out of the view.
#pragma once
#include "engine/object.hpp"

namespace game {

class gancho2;

class pruebacanon : public eng::Object {
 public:
  static constexpr const char* kind_name = "pruebacanon";
  static constexpr double kArriving = 300;  // distancia while the arriving cannon drops
  static constexpr double kLifted = -70;    // distancia while the leaving one is hoisted
  // Arriving: distance still to slide to the claw; leaving: distance travelled from it
  // (counting down from 225), then 0 to -70 while the cables come down.
  double distancia = kArriving;
  int rebote = 1;  // slide phase: 1 sliding, 2 bouncing back, 0 settling

  // Arriving while the claw has all 30 shots ahead, leaving otherwise.
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void write_fields(eng::JsonWriter& w) const override;

 private:
  void arrive(gancho2& claw, double mount);
  void leave(gancho2& claw, double mount);
  // The slide along the jib, shared by both ways: slide, bounce, settle. True once settled
  // this frame (distancia has just become 0 from the settling phase).
  bool slide(gancho2& claw);
  bool arriving() const;
};

}  // namespace game
