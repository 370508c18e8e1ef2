// contorno.hpp -- the order outline: pops around each piece placed while an order is active,
// judges the order on its 36th frame (carried on, complete, or broken), then hugs its piece in
// green or red until 90 frames after the decision, when a complete order is paid.
#pragma once
#include "engine/world.hpp"

namespace game {

class fantasma;

class contorno : public eng::Object {
 public:
  static constexpr const char* kind_name = "contorno";
  eng::Ref<fantasma> madre;  // the tower piece it belongs to
  double anim = 1.28;        // growth factor of the pop; 0 once the outline has judged
  double alto = 0;           // keeps the scaled outline centred on its piece

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_timer(int n) override;
  void write_fields(eng::JsonWriter& w) const override;

  bool judged() const { return anim == 0; }

 private:
  void follow(const fantasma& m);
  void judge();
  void finish();
};

// The extra points of a finished order of L pieces: L x L - L.
inline double order_reward(int L) { return static_cast<double>(L) * L - L; }

// A finished order's bookkeeping: its points, the order counters, the order achievements, and
// the next countdown (3 or 4 placements).
void pay_order(eng::World& w);

}  // namespace game
