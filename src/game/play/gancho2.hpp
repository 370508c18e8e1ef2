// gancho2.hpp -- the claw, the player's one tool: aims left over the belts while the button is
// held, dives on release, grabs on a press, returns right and lets the piece fall on a press;
// in fever mode it is the cannon. agarre3 draws the rear half of its grip.
#pragma once
#include "engine/object.hpp"

namespace game {

class constructor;
class fondo;

class gancho2 : public eng::Object {
 public:
  static constexpr const char* kind_name = "gancho2";
  int gancho = 6;          // claw state 0..6
  int pinza = 0;           // 0 empty, 1 holding, 2 just released
  double velocidad = 0.5;  // speed factor
  double sobre = 0;        // fever shots left; below 0 while the cannon returns
  double rot = 0;          // lean of the crane's cable, swung by the pendulum
  double movi = 0.1;       // the crane's bob
  double ymas = 199;       // rest height of the grip point at this x
  double swing = 0.1;      // angular speed of the pendulum, degrees per frame
  int topever = 0;         // 1 from a drop until back at the top
  double imagen = 0;       // grip frame: 0 closed, 1 closed on a piece, 7 open, 7..13.5 closing
  double mas = 0;          // recoil of the cannon's spring and striker

  gancho2() { depth = -2; }
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_timer(int n) override;
  void write_fields(eng::JsonWriter& w) const override;

 private:
  void lean_and_bob();
  void steer_held(constructor& c, fondo& f);
  void ready(constructor& c, fondo& f);
  void dive(constructor& c);
  void rise_and_return(constructor& c, fondo& f);
  void fever(constructor& c);
  void offer_recovery();
  void start_fever(constructor& c, bool from_rest);
  void fever_clock();
  void shoot();
  void end_fever();

  void draw_hook(bool with_cables);
  void draw_cannon();
  void draw_belt_silhouettes();
  void draw_order_outlines();
};

}  // namespace game
