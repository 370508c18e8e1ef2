// fondo.hpp -- the stage object: lives and crane charge, the play screen's middle layer
// (crane structure, stall, lantern, charge lamps, points), clouds, lantern smoke, the pause
// button's zone and the end of a session.
#pragma once
#include "engine/object.hpp"

namespace game {

class fondo : public eng::Object {
 public:
  static constexpr const char* kind_name = "fondo";
  double vida = 3;   // lives left; the session ends at 0 or less
  double combo = 0;  // crane charge 0..3 (briefly -1 inside one landing)
  int shiba = 0;     // 0 upright, 1 leaning left, 2 leaning right, 3 startled
  double imagen = 0;         // stall animation frame, 0..30 in half steps
  double corregirfarol = 0;  // the lantern's dip with the stall's awning: 0, -1 or -2
  double swing = 0.5;        // the lantern's turning speed, degrees per frame (angle is its tilt)
  double halo = 0;           // lantern glow phase, -1.5..1.5

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_timer(int n) override;
  void write_fields(eng::JsonWriter& w) const override;

  // The life-loss step every cause of a lost life goes through.
  void lose_life();
};

}  // namespace game
