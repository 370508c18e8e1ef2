// gancho2.hpp -- the claw, the player's one tool: aims left over the belts while the button is
// held, dives on release, grabs on a press, returns right and lets the piece fall on a press;
// in fever mode it is the cannon. agarre3 draws the rear half of its grip.
#pragma once
#include "engine/object.hpp"

namespace eng {
class World;
}

namespace game {

class constructor;
class fondo;

// The claw's state, its field `gancho` (the dumps show the number).
enum class ClawState : int {
  Ready = 0,      // at rest at the right; holding the button moves it left
  Diving = 1,     // going down over the belts
  Returning = 2,  // rising after a dive, then back right along the top
  Fever = 3,      // the cannon, steered above the tower
  FromStop = 4,   // reached the left stop with the button held: runs right while held
  AtCard = 5,     // pinned at rest while the player holds the order card open
  Parked = 6,     // the title, the results, the head's arrival, the tutorial's pauses
};

class gancho2 : public eng::Object {
 public:
  static constexpr const char* kind_name = "gancho2";
  ClawState gancho = ClawState::Parked;
  int pinza = 0;           // 0 empty, 1 holding, 2 just released
  double velocidad = 0.5;  // speed factor
  // Fever shots still to fire: 30 as the fever starts, 0 when the cannon leaves, below 0 while
  // the claw slides home; 0 outside fever.
  double sobre = 0;
  double rot = 0;          // lean of the crane's cable, swung by the pendulum
  // The crane's bob, about -1.92..1.97: it swells for 77 frames, then drops and dies away (a
  // round of 150); the crane and its cable ride it.
  double movi = 0.1;
  // The grip point's height at this x with the cable wound up, at which the claw rests and
  // travels along the top.
  double ymas = 199;
  double swing = 0.1;      // angular speed of the pendulum, degrees per frame
  int topever = 0;         // 1 from a drop until back at the top
  double imagen = 0;       // grip frame: 0 closed, 1 closed on a piece, 7 open, 7..13.5 closing
  // The cannon's spring and striker thrown back by a shot, 22 then 2 less each frame drawn.
  double mas = 0;

  gancho2() { depth = -2; }
  bool in_fever() const { return gancho == ClawState::Fever; }
  // At rest at the right, free to move or parked there.
  bool at_rest() const { return gancho == ClawState::Ready || gancho == ClawState::Parked; }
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

// Is the claw the fever's cannon? (Misses cost nothing, the belts stand still.)
bool in_fever(const eng::World& w);

}  // namespace game
