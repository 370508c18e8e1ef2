// fondo.hpp -- the stage object: lives and crane charge, the play screen's middle layer
// (crane structure, stall, lantern, charge lamps, points), clouds, lantern smoke, the pause
// button's zone and the end of a session.
#pragma once
#include "engine/object.hpp"

namespace game {

class fondo : public eng::Object {
 public:
  static constexpr const char* kind_name = "fondo";
  double vida = 3;   // lives left
  double combo = 0;  // crane charge 0..3 (briefly -1 inside one landing)
  int shiba = 0;     // 0 upright, 1 leaning left, 2 leaning right, 3 startled
  double imagen = 0;
  double corregirfarol = 0;
  double swing = 0.5;
  double halo = 0;

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_timer(int n) override;
  void write_fields(eng::JsonWriter& w) const override;

  // The life-loss step every cause of a lost life goes through.
  void lose_life();
};

}  // namespace game
