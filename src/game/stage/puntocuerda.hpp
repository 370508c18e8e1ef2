// puntocuerda.hpp -- one point of the crane's cable and its segment to a neighbour: the ends ride
// with the claw and the jib, the points between sag deeper as the claw nears the fixed end.
#pragma once
#include "engine/world.hpp"

namespace game {

class puntocuerda : public eng::Object {
 public:
  static constexpr const char* kind_name = "puntocuerda";
  int orden = 0;      // 1 (claw end) .. 11 (fixed end)
  int ancla = 0;      // 1 the claw end, 2 the fixed end, 0 a hanging point
  double multi = 0;   // 200 / its distance from the claw end at creation (hanging points)

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_timer(int n) override;
  void write_fields(eng::JsonWriter& w) const override;

 private:
  eng::Ref<puntocuerda> union_;  // the point it draws its segment to (union)
};

}  // namespace game
