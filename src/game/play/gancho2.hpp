// gancho2.hpp -- the claw, the player's one tool: aims left over the belts while the button is
// held, dives on release, grabs on a press, returns right and lets the piece fall on a press;
// in fever mode it is the cannon. agarre3 draws the rear half of its grip.
#pragma once
#include "engine/object.hpp"

namespace game {

class gancho2 : public eng::Object {
 public:
  static constexpr const char* kind_name = "gancho2";
  int gancho = 6;          // claw state 0..6
  int pinza = 0;           // 0 empty, 1 holding, 2 just released
  double velocidad = 0.5;  // speed factor
  double sobre = 0;        // fever shots left
  double rot = 0;
  double movi = 0.1;
  double ymas = 199;
  double swing = 0.1;
  int topever = 0;
  double imagen = 0;
  double mas = 0;

  gancho2() { depth = -2; }
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_timer(int n) override;
  void write_fields(eng::JsonWriter& w) const override;
};

}  // namespace game
